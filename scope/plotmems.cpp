// PlotMems - spectrum bar charts of a waveform memory.
#include "scope/plotmems.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "gfx/graph.h"

#include "mat/matreal.h"
#include "scope/traxp.h"

namespace PlotMems {

namespace {

// Bars of f(POTENCIAARMONICA(k)) for k = BAR1 .. BAR2, scaled automatically.
template <typename F>
void espectro(int32_t canal, const memorias::TMEMORIA& memoria, int32_t bar1, int32_t bar2,
              int colorpar, int colorimpar, F valor) {
  memorias::CANAL_DEL_ESPECTRO(memoria, canal);
  // One division fewer than bars makes each division one bar wide: harmonics 0 to 10 are 11 bars
  // on 10 divisions.
  traxp::GRIDX = bar2 - bar1;
  const int32_t np = bar2 - bar1 + 1;
  matreal::TVECTR barras(np);
  // The vector counts from 1, so harmonic bar1 goes into element 1. An index above N / 2 ends in
  // the fatal error of POTENCIAARMONICA.
  for (int32_t k = bar1; k <= bar2; ++k) barras.PON_E(k - bar1 + 1, valor(memoria.POTENCIAARMONICA(k)));
  traxp::PLOTREALVECTBAR(canal, np, barras.PV.data(), colorpar, colorimpar, bar1);
}

}  // namespace

void PLOTMEM_ESPECTRODEPOTENCIABAR(int32_t CANAL, const memorias::TMEMORIA& MEMORIA, int32_t BAR1,
                                   int32_t BAR2, int COLORPAR, int COLORIMPAR) {
  espectro(CANAL, MEMORIA, BAR1, BAR2, COLORPAR, COLORIMPAR, [](double p) { return p; });
}

void PLOTMEM_ESPECTROUNBAR(int32_t CANAL, const memorias::TMEMORIA& MEMORIA, int32_t BAR1,
                           int32_t BAR2, int COLORPAR, int COLORIMPAR) {
  // The power is a mean square, so its root is the RMS value: 12.5 becomes about 3.54.
  espectro(CANAL, MEMORIA, BAR1, BAR2, COLORPAR, COLORIMPAR, [](double p) { return std::sqrt(p); });
}

void ROTULO_ARMONICOS(int32_t CANAL, int32_t NP, int32_t ARMONICOINICIAL, const std::string& TEXTO) {
  const traxp::CUADRO& c = traxp::CANAL[CANAL];
  gfx::TextSettingsType saved;
  // The justification is shared drawing state; it is saved here and put back after the last label.
  gfx::GETTEXTSETTINGS(saved);
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::TOPTEXT);
  std::istringstream palabras(TEXTO);
  std::string palabra;
  while (palabras >> palabra) {
    int32_t armonico = 0;
    if (palabra != "O" && palabra != "0") {
      const auto [fin, error] = std::from_chars(palabra.data(), palabra.data() + palabra.size(), armonico);
      // A word that is not wholly a decimal integer is skipped, and the remaining ones are still
      // placed, since each position comes from the number itself and not from its order in TEXTO.
      if (error != std::errc() || fin != palabra.data() + palabra.size()) continue;
    }
    // Position p spans p .. p + 1 on an axis from 1 (left edge) to NP (right edge); its bar
    // stands over the middle of that span.
    const double p = armonico - ARMONICOINICIAL + 1;
    // With a frame from 100 to 360, NP = 27 and a first harmonic of 0, harmonic 3 has p = 4 and
    // lands at 100 + 3.5 * 260 / 26 = 135. NP must be at least 2, as NP - 1 divides.
    const double x = c.XP1 + (p + 0.5 - 1.0) * (c.XP2 - c.XP1) / (NP - 1);
    gfx::OUTTEXTXY(static_cast<int>(std::lround(x)), c.YP2 + 2, palabra);
  }
  gfx::SETTEXTJUSTIFY(saved.horiz, saved.vert);
}

void PLOTMEM_ESPECTROUNU1BAR_0_25(int32_t CANAL, const memorias::TMEMORIA& MEMORIA) {
  memorias::CANAL_DEL_ESPECTRO(MEMORIA, CANAL);
  constexpr int32_t primera = 0;
  // One past the last harmonic drawn: the 27 positions give 26 divisions, and bar 25 still has its
  // full width inside the frame.
  constexpr int32_t ultima = 26;
  constexpr int color_par = traxp::AZUL;
  constexpr int color_impar = traxp::ROJO;
  traxp::GRIDX = ultima - primera;
  constexpr int32_t np = ultima - primera + 1;
  // Harmonics up to 25 are read below, so the memory needs N >= 50; a shorter one ends in the
  // fatal error.
  const double u1 = std::sqrt(MEMORIA.POTENCIAARMONICA(1));
  traxp::GRIDY = 6;
  traxp::DEFINAY(CANAL, 0.0, 0.2);
  traxp::DEFINAX(CANAL, 1.0, static_cast<double>(np - 1) / traxp::GRIDX);
  traxp::YLABEL("20% /DIV");
  traxp::GRIDHORIZONTAL();
  ROTULO_ARMONICOS(CANAL, np, primera, "O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25");
  // Without a fundamental every relative height is undefined: no bars.
  if (!(u1 > 0.0)) return;
  for (int32_t k = primera; k <= ultima - 1; ++k) {
    const int color = k == 0 ? traxp::NEGRO : (k % 2 != 0 ? color_impar : color_par);
    // Positions count from 1, hence k + 1. The ratio is of RMS values: 20 against a fundamental of
    // 100 gives 0.2, one division high.
    traxp::PLOTREALBAR(CANAL, np, k + 1, color, std::sqrt(MEMORIA.POTENCIAARMONICA(k)) / u1, 0.0);
  }
}

}  // namespace PlotMems
