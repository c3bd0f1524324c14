// Tests of the spectrum bar charts (traxp's bar plots and PlotMems), drawn on the headless
// canvas and checked by pixels; also writes pictures of the three charts.
#include "scope/plotmems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gfx/graph.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace {

using namespace traxp;
using memorias::TMEMORIA;

constexpr double PI = std::numbers::pi;
constexpr int ANCHO = 800;
constexpr int ALTO = 600;

// One period of f(angle) in N samples, analysed.
TMEMORIA memoria_de(int32_t n, const std::function<double(double)>& f) {
  TMEMORIA m(0.02 / n, n, 0, 0);
  for (int32_t k = 1; k <= n; ++k) m.PON_E(k, f(2 * PI * (k - 1) / n));
  m.FFT();
  return m;
}

// Square wave: 0 on its two jumps, harmonic k (odd) at 1/k of the fundamental.
double cuadrada(double a) {
  const double s = std::sin(a);
  return std::fabs(s) < 1e-9 ? 0.0 : (s > 0 ? 1.0 : -1.0);
}

// Phase current of a six-pulse bridge with a smooth direct current: blocks of 120 degrees,
// +1 from 30 to 150 and -1 from 210 to 330 degrees. Harmonics 6k +- 1 at 1/k.
double seis_pulsos(double a) {
  const double g = a * 180.0 / PI;
  if (g > 30 && g < 150) return 1.0;
  if (g > 210 && g < 330) return -1.0;
  return 0.0;
}

struct Caja {
  int x1 = std::numeric_limits<int>::max(), y1 = std::numeric_limits<int>::max();
  int x2 = std::numeric_limits<int>::min(), y2 = std::numeric_limits<int>::min();
  int cuenta = 0;
  bool vacia() const { return cuenta == 0; }
};

// One frame (channel 0) on a white 800 x 600 canvas, grid and border in dark grey so that
// the bar colours (black, blue, red) stand apart.
class Graficos : public ::testing::Test {
 protected:
  void SetUp() override {
    TERMINEGR();
    gfx::configure(gfx::Config{gfx::Backend::Headless, ANCHO, ALTO});
    QUITA = 12;
    GRIDX = 10;
    GRIDY = 8;
    COLORAUXILIAR = GRISOSCURO;
    COLORDEFFONDO = BLANCO;
    COLORDEFTRAZO = AZUL;
    TINICIAL = 0.0;
    TFINAL = 0.02;
    INICIECANALES();
    INICIEGR();
    ASSERT_TRUE(ESTADO);
    SUBPLOT(1, 1);
    BORRECANAL(0, BLANCO);
    DESLIGUE(0);
    BORDE();
  }
  void TearDown() override {
    TERMINEGR();
    COLORAUXILIAR = AZUL;
    COLORDEFFONDO = GRISCLARO;
  }

  static int px(int x, int y) { return gfx::framebuffer()[static_cast<size_t>(y) * ANCHO + x]; }
  static Caja tinta(int color, int x1, int y1, int x2, int y2) {
    Caja b;
    for (int y = std::max(0, y1); y <= std::min(ALTO - 1, y2); ++y)
      for (int x = std::max(0, x1); x <= std::min(ANCHO - 1, x2); ++x) {
        if (px(x, y) != color) continue;
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
        ++b.cuenta;
      }
    return b;
  }
  // Screen column and row of a user point of channel 0, as the plotter computes them.
  static int columna(double x) {
    const CUADRO& c = CANAL[0];
    return c.XP1 + static_cast<int>((x - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1));
  }
  static int fila(double y) {
    const CUADRO& c = CANAL[0];
    return c.YP1 + static_cast<int>((c.Y2 - y) * (c.YP2 - c.YP1) / (c.Y2 - c.Y1));
  }
  // Pixels of colour `color` over the bar of position p, above the base row.
  static Caja barra(int color, double p, double base = 0.0) {
    return tinta(color, columna(p + 0.25), CANAL[0].YP1, columna(p + 0.75), fila(base) - 1);
  }
};

// Expected relative heights of harmonics 0..25 and the colour of each bar.
struct Espectro {
  const char* id;
  const char* nombre;
  double (*f)(double);
  std::vector<double> relativo;  // harmonic k at relativo[k]
};

void PrintTo(const Espectro& e, std::ostream* os) { *os << e.nombre; }

std::vector<double> impares_a_uno_sobre_k(bool sin_triples) {
  std::vector<double> v(26, 0.0);
  for (int k = 1; k <= 25; k += 2)
    if (!(sin_triples && k % 3 == 0)) v[k] = 1.0 / k;
  return v;
}

class GraficoRelativo : public Graficos, public ::testing::WithParamInterface<Espectro> {};

TEST_P(GraficoRelativo, BarrasDondeEstanLosArmonicos) {
  const Espectro& e = GetParam();
  const TMEMORIA m = memoria_de(1024, e.f);
  PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(0, m);
  EXPECT_EQ(GRIDX, 26);
  EXPECT_EQ(GRIDY, 6);
  EXPECT_DOUBLE_EQ(CANAL[0].Y2, 1.2);
  EXPECT_DOUBLE_EQ(CANAL[0].X2, 27.0);
  for (int k = 0; k <= 25; ++k) {
    SCOPED_TRACE(::testing::Message() << e.nombre << ", harmonic " << k);
    const double v = e.relativo[k];
    const Caja rojo = barra(ROJO, k + 1), azul = barra(AZUL, k + 1), negro = barra(NEGRO, k + 1);
    EXPECT_TRUE(azul.vacia());
    EXPECT_TRUE(negro.vacia());
    // The top of the red bar (the base row when there is none) at the harmonic's height;
    // 1 % of the height is 4.4 pixels and the sampled spectrum is within half of that.
    // Harmonics that are absent in theory (even ones, multiples of 3 in the phase
    // current) show at most a trace of the sampling.
    const int tope = rojo.vacia() ? fila(0.0) : rojo.y1;
    EXPECT_NEAR(tope, fila(v), 2);
    if (v > 0) {
      EXPECT_EQ(rojo.y2, fila(0.0) - 1);
    }
  }
  // Only the horizontal grid lines: the dark grey inside the frame lies on five rows.
  const CUADRO& c = CANAL[0];
  std::set<int> filas;
  for (int y = c.YP1 + 1; y < c.YP2; ++y)
    for (int x = c.XP1 + 1; x < c.XP2; ++x)
      if (px(x, y) == GRISOSCURO) filas.insert(y);
  EXPECT_EQ(filas.size(), 5u);
  // The harmonic numbers under the bars and the scale to the left of the frame.
  EXPECT_FALSE(tinta(GRISOSCURO, c.XP1, c.YP2 + 1, c.XP2, ALTO - 1).vacia());
  EXPECT_FALSE(tinta(GRISOSCURO, 0, c.YP1, c.XP1 - 1, c.YP2).vacia());
}

INSTANTIATE_TEST_SUITE_P(
    Ondas, GraficoRelativo,
    ::testing::Values(Espectro{"OndaCuadrada", "square wave", cuadrada, impares_a_uno_sobre_k(false)},
                      Espectro{"CorrienteSeisPulsos", "six-pulse phase current", seis_pulsos,
                               impares_a_uno_sobre_k(true)}),
    [](const ::testing::TestParamInfo<Espectro>& info) { return std::string(info.param.id); });

// 0.5 + cos + 0.5 cos 2 + 0.3 cos 3: a mean, an even and two odd harmonics.
double mezcla(double a) { return 0.5 + std::cos(a) + 0.5 * std::cos(2 * a) + 0.3 * std::cos(3 * a); }

TEST_F(Graficos, ColoresParImparYCeroRelativo) {
  const TMEMORIA m = memoria_de(512, mezcla);
  PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(0, m);
  const double u1 = 1 / std::sqrt(2.0);
  EXPECT_NEAR(barra(NEGRO, 1).y1, fila(0.5 / u1), 1);  // harmonic 0, black
  EXPECT_NEAR(barra(ROJO, 2).y1, fila(1.0), 1);        // 1, odd colour (red)
  EXPECT_NEAR(barra(AZUL, 3).y1, fila(0.5), 1);        // 2, even colour (blue)
  EXPECT_NEAR(barra(ROJO, 4).y1, fila(0.3), 1);        // 3, red
  EXPECT_TRUE(barra(ROJO, 3).vacia());
  EXPECT_TRUE(barra(AZUL, 2).vacia());
  EXPECT_TRUE(barra(AZUL, 4).vacia());
}

TEST_F(Graficos, PotenciaYValorEficazEscaladosConSusColores) {
  const TMEMORIA m = memoria_de(512, mezcla);
  struct Caso {
    std::function<void()> dibujar;
    std::vector<double> valor;  // harmonics 0..3
  };
  const Caso casos[] = {
      // As the diode bridge draws it: even harmonics red, odd ones blue.
      {[&] { PlotMems::PLOTMEM_ESPECTRODEPOTENCIABAR(0, m, 0, 26, ROJO, AZUL); },
       {0.25, 0.5, 0.125, 0.045}},
      {[&] { PlotMems::PLOTMEM_ESPECTROUNBAR(0, m, 0, 26, ROJO, AZUL); },
       {0.5, std::sqrt(0.5), std::sqrt(0.125), std::sqrt(0.045)}},
  };
  for (const Caso& c : casos) {
    SetUp();
    GRIDY = 8;
    c.dibujar();
    EXPECT_EQ(GRIDX, 26);
    EXPECT_DOUBLE_EQ(CANAL[0].X1, 1.0);
    EXPECT_DOUBLE_EQ(CANAL[0].X2, 27.0);
    // The scale covers the largest value with 1-2-5 divisions; GRIDY is their count.
    EXPECT_LE(CANAL[0].Y2 - 1e-12, 1.0);
    EXPECT_GE(CANAL[0].Y2 + 1e-12, c.valor[1]);
    EXPECT_NEAR(CANAL[0].Y1, 0.0, 1e-12);
    EXPECT_GE(GRIDY, 4);
    EXPECT_NEAR(barra(NEGRO, 1).y1, fila(c.valor[0]), 1);
    EXPECT_NEAR(barra(AZUL, 2).y1, fila(c.valor[1]), 1);
    EXPECT_NEAR(barra(ROJO, 3).y1, fila(c.valor[2]), 1);
    EXPECT_NEAR(barra(AZUL, 4).y1, fila(c.valor[3]), 1);
    EXPECT_TRUE(barra(ROJO, 2).vacia());
    EXPECT_TRUE(barra(AZUL, 3).vacia());
    for (int p = 5; p <= 26; ++p) {
      EXPECT_TRUE(barra(ROJO, p).vacia() && barra(AZUL, p).vacia()) << "position " << p;
    }
  }
}

TEST_F(Graficos, EspectroIgualNoDibujaNada) {
  const TMEMORIA m = memoria_de(256, [](double) { return 0.0; });
  const std::vector<uint8_t> antes = gfx::framebuffer();
  GRIDY = 8;
  PlotMems::PLOTMEM_ESPECTRODEPOTENCIABAR(0, m, 0, 26, ROJO, AZUL);
  PlotMems::PLOTMEM_ESPECTROUNBAR(0, m, 0, 40, ROJO, AZUL);
  EXPECT_EQ(gfx::framebuffer(), antes);
  EXPECT_EQ(GRIDY, 8);  // the scale was not touched either
}

TEST_F(Graficos, SinFundamentalRejillaYRotulosPeroNingunaBarra) {
  for (double media : {0.0, 2.0}) {
    SetUp();
    const TMEMORIA m = memoria_de(256, [media](double) { return media; });
    PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(0, m);
    const CUADRO& c = CANAL[0];
    for (int color : {NEGRO, AZUL, ROJO}) {
      EXPECT_TRUE(tinta(color, c.XP1 + 1, c.YP1 + 1, c.XP2 - 1, c.YP2 - 1).vacia())
          << "mean " << media << ", colour " << color;
    }
    EXPECT_FALSE(tinta(GRISOSCURO, c.XP1 + 1, c.YP1 + 1, c.XP2 - 1, c.YP2 - 1).vacia());
    EXPECT_FALSE(tinta(GRISOSCURO, c.XP1, c.YP2 + 1, c.XP2, ALTO - 1).vacia());
    EXPECT_EQ(GRIDX, 26);
    EXPECT_EQ(GRIDY, 6);
  }
}

TEST_F(Graficos, TrazosPorBarra) {
  // One position spread over the whole frame width, so that every stroke is its own
  // column: trunc(400 / NP) + 1 strokes over the middle half, joined at the base.
  struct Caso {
    int32_t np;
    int trazos;
  };
  for (const Caso& caso : {Caso{27, 15}, Caso{41, 10}, Caso{13, 31}}) {
    SetUp();
    const double p = 3.0;
    DEFINAX(0, p, 1.0 / GRIDX);
    DEFINAY(0, 0.0, 1.0);
    PLOTREALBAR(0, caso.np, p, ROJO, 4.0, 1.0);
    EXPECT_EQ(CANAL[0].COLOR, ROJO);
    // The pen goes up and down the strokes and on to the next one, so the strokes are
    // the columns that are red over the whole height of the bar; the slanted moves
    // between them cross a column in a pixel or two.
    std::vector<int> columnas;
    for (int x = 0; x < ANCHO; ++x) {
      bool llena = true;
      for (int y = fila(4.0); y <= fila(1.0) && llena; ++y) llena = px(x, y) == ROJO;
      if (llena) columnas.push_back(x);
    }
    EXPECT_EQ(static_cast<int>(columnas.size()), caso.trazos) << "NP = " << caso.np;
    ASSERT_FALSE(columnas.empty());
    EXPECT_EQ(columnas.front(), columna(p + 0.25));
    EXPECT_LE(columnas.back(), columna(p + 0.75));
    // From the base (1.0) to the value (4.0), and along the base before and after the bar
    // over the rest of the position.
    const Caja b = tinta(ROJO, 0, 0, ANCHO - 1, ALTO - 1);
    EXPECT_EQ(b.y1, fila(4.0));
    EXPECT_EQ(b.y2, fila(1.0));
    EXPECT_EQ(b.x1, columna(p));
    EXPECT_EQ(b.x2, columna(p + 1.0));
    EXPECT_EQ(tinta(ROJO, columna(p), fila(1.0), columna(p + 0.249), fila(1.0)).cuenta,
              columna(p + 0.249) - columna(p) + 1);
    EXPECT_EQ(tinta(ROJO, columna(p + 0.751), fila(1.0), columna(p + 1.0), fila(1.0)).cuenta,
              columna(p + 1.0) - columna(p + 0.751) + 1);
  }
}

TEST_F(Graficos, UltimaPosicionFueraDelMarcoPeroEnLaEscala) {
  const double y[] = {0.0, 1.0, 2.0, 3.0, 4.0, 50.0};  // Y[1..5], entry 0 unused
  GRIDX = 4;
  PLOTREALVECTBAR(0, 5, y, AZUL, ROJO, 1);
  EXPECT_GE(CANAL[0].Y2, 50.0);  // the hidden value still sets the scale
  EXPECT_DOUBLE_EQ(CANAL[0].X2, 5.0);
  EXPECT_FALSE(barra(ROJO, 1).vacia());   // harmonic 1
  EXPECT_FALSE(barra(AZUL, 2).vacia());   // 2
  EXPECT_FALSE(barra(ROJO, 3).vacia());   // 3
  EXPECT_FALSE(barra(AZUL, 4).vacia());   // 4
  const CUADRO& c = CANAL[0];
  for (int color : {ROJO, AZUL}) {
    EXPECT_TRUE(tinta(color, c.XP2 + 1, 0, ANCHO - 1, ALTO - 1).vacia()) << "colour " << color;
  }
}

TEST_F(Graficos, RotuloDeLaEscala) {
  struct Caso {
    double maximo;
    const char* rotulo;
    int divisiones;
  };
  for (const Caso& caso : {Caso{10.0, " 2.0E+000/DIV", 5}, Caso{0.97, " 2.0E-001/DIV", 5},
                           Caso{48360.5, " 1.0E+004/DIV", 5}, Caso{0.0023, " 5.0E-004/DIV", 5}}) {
    SetUp();
    std::vector<double> y(28, 0.0);
    for (int k = 1; k <= 27; ++k) y[k] = caso.maximo * (k - 1) / 26.0;
    GRIDX = 26;
    PLOTREALVECTBAR(0, 27, y.data(), AZUL, ROJO, 0);
    EXPECT_EQ(GRIDY, caso.divisiones) << caso.rotulo;
    const CUADRO& c = CANAL[0];
    auto region = [&] {
      std::vector<uint8_t> r;
      for (int yy = 0; yy < ALTO; ++yy)
        for (int x = 0; x < c.XP1; ++x) r.push_back(static_cast<uint8_t>(px(x, yy)));
      return r;
    };
    const std::vector<uint8_t> dibujado = region();
    // The same text written directly, on a cleared strip, must give the same pixels.
    gfx::SETFILLSTYLE(gfx::SOLIDFILL, BLANCO);
    gfx::BAR(0, 0, c.XP1 - 1, ALTO - 1);
    gfx::SETCOLOR(COLORAUXILIAR);
    ACTIVECANAL(0);
    YLABEL(caso.rotulo);
    EXPECT_EQ(region(), dibujado) << caso.rotulo;
    EXPECT_TRUE(std::count(dibujado.begin(), dibujado.end(), COLORAUXILIAR) > 20);
  }
}

// Pictures of the three charts for the square wave and the six-pulse phase current, on the
// program's colours (blue grid, white background), written to the working directory.
TEST_F(Graficos, Imagenes) {
  struct Onda {
    const char* archivo;
    const char* titulo;
    double (*f)(double);
  };
  for (const Onda& o : {Onda{"espectros_onda_cuadrada.png", "onda cuadrada", cuadrada},
                        Onda{"espectros_corriente_seis_pulsos.png", "corriente de fase, 6 pulsos",
                             seis_pulsos}}) {
    TERMINEGR();
    COLORAUXILIAR = AZUL;
    COLORDEFFONDO = BLANCO;
    QUITA = 5;
    GRIDX = 12;
    GRIDY = 8;
    INICIECANALES();
    INICIEGR();
    SUBPLOT(1, 3);
    const TMEMORIA m = memoria_de(1024, o.f);
    const std::string t = o.titulo;
    const std::string titulos[] = {"Potencia de los arm\xA2nicos 0 a 25 de la " + t,
                                   "Valor eficaz de los arm\xA2nicos 0 a 39 de la " + t,
                                   "Arm\xA2nicos 0 a 25 respecto al primero, " + t};
    for (int c = 0; c < 3; ++c) {
      BORRECANAL(c, BLANCO);
      DESLIGUE(c);
      BORDE();
      TITULO(titulos[c]);
    }
    GRIDX = 26;
    PlotMems::PLOTMEM_ESPECTRODEPOTENCIABAR(0, m, 0, 26, ROJO, AZUL);
    GRIDX = 40;
    PlotMems::PLOTMEM_ESPECTROUNBAR(1, m, 0, 40, AZUL, ROJO);
    PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(2, m);
    EXPECT_TRUE(gfx::save_png(o.archivo)) << o.archivo;
  }
}

}  // namespace
