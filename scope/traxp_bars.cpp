// traxp_bars - the plotter's bar charts: one bar per harmonic, drawn as close vertical
// strokes on a channel, automatically scaled or on the channel's own scales.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mat/autoesca.h"
#include "scope/trazado.h"
#include "scope/traxp.h"

namespace traxp {

namespace {

// Bar at position P (the interval P .. P + 1 of the x axis) from BASE to VALOR, over the
// middle half of the interval: trunc(400 / NP) + 1 vertical strokes joined along the base
// line, which runs on to the start of the next position. About 400 strokes per chart,
// close enough to look filled.
void barra(int32_t kanal, int32_t np, double p, double base, double valor) {
  TRAZOXY(kanal, p, base);
  TRAZOXY(kanal, p - 0.251 + 0.5, base);
  const double trazos = 400.0 / np;
  const double s = 0.5 / trazos;
  const auto nb = static_cast<int32_t>(trazos);
  for (int32_t j = 0; j <= nb; ++j) {
    const double x = p + j * s - 0.25 + 0.5;
    TRAZOXY(kanal, x, valor);
    TRAZOXY(kanal, x, base);
  }
  TRAZOXY(kanal, p + 0.251 + 0.5, base);
  TRAZOXY(kanal, p + 1, base);
}

// Two significant digits in exponential notation with a three-digit exponent, after a
// blank or a minus sign: 0.2 -> " 2.0E-001".
std::string exponencial(double v) {
  char mantisa[32];
  std::snprintf(mantisa, sizeof mantisa, "%.1E", std::fabs(v));
  const char signo = v < 0 ? '-' : ' ';
  const char* e = std::strchr(mantisa, 'E');
  if (e == nullptr) return std::string(1, signo) + mantisa;  // infinite or not a number
  const int exponente = std::atoi(e + 1);
  char texto[48];
  std::snprintf(texto, sizeof texto, "%c%.*sE%c%03d", signo, static_cast<int>(e - mantisa),
                mantisa, exponente < 0 ? '-' : '+', std::abs(exponente));
  return texto;
}

}  // namespace

void PLOTREALVECTBAR(int32_t KANAL, int32_t NP, const double* Y, int COLORPAR, int COLORIMPAR,
                     int32_t ARMONICOINICIAL) {
  trazado::barras_nuevas(KANAL);
  if (!CANAL[KANAL].HOLDSTATUS) {
    double mi = Y[1];
    double ma = Y[1];
    for (int32_t k = 2; k <= NP; ++k) {
      if (Y[k] < mi) mi = Y[k];
      if (Y[k] > ma) ma = Y[k];
    }
    if (ma == mi) return;  // nothing to show: the frame stays as the caller left it
    GRIDY = 8;
    double m = 0.0;
    autoesca::ESCALA125N(mi, ma, m, GRIDY, 1);
    DEFINAX(KANAL, 1.0, static_cast<double>(NP - 1) / GRIDX);
    DEFINAY(KANAL, mi, m);
    GRID();
    YLABEL(exponencial(m) + "/DIV");
  }
  DESLIGUE(KANAL);
  for (int32_t k = 1; k <= NP; ++k) {
    const int32_t armonico = ARMONICOINICIAL + k - 1;
    const int color = armonico == 0 ? NEGRO : (armonico % 2 != 0 ? COLORIMPAR : COLORPAR);
    DEFINACOLOR(KANAL, color);
    barra(KANAL, NP, k, 0.0, Y[k]);
    trazado::barra(KANAL, {k, armonico, 0.0, Y[k], color});
  }
}

void PLOTREALBAR(int32_t KANAL, int32_t NP, double P, int COLOR, double VALOR1, double VALOR0) {
  DESLIGUE(KANAL);
  DEFINACOLOR(KANAL, COLOR);
  barra(KANAL, NP, P, VALOR0, VALOR1);
  // The one chart drawn bar by bar starts at harmonic 0: position P shows harmonic P - 1.
  const auto posicion = static_cast<int32_t>(std::floor(P));
  trazado::barra(KANAL, {posicion, posicion - 1, VALOR0, VALOR1, COLOR});
}

}  // namespace traxp
