// test_cursor - the scope's measuring cursor, driven through the panel's poll with
// synthetic keys and mouse on the headless kit: values read on known waveforms, the
// screen put back pixel for pixel, pins A and B with their differences, spectrum bars.
#include "scope/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "panel/tests/panel_fixture.h"
#include "scope/canales.h"
#include "scope/traxp.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double W = 2.0 * PI * 50.0;  // rad/s
constexpr double PERIODO = 0.02;
constexpr int PASOS = 200;  // steps per sweep
constexpr double DT = PERIODO / PASOS;
constexpr int NP = 11;  // spectrum positions: harmonics 0 .. 10 (the last one clipped)

// Linear interpolation of a sine of amplitude a between samples DT apart errs by at most
// a (W DT)^2 / 8; of its third harmonic, nine times that.
double tolerancia(double a, int armonico = 1) {
  const double wdt = armonico * W * DT;
  return a * wdt * wdt / 8.0 + 1e-9;
}

// The simulated experiment: sweep k draws a sine of amplitude 100 k on frame 0; on frame
// 1 a cosine of 50 and, on a superposed channel traced twice per step, a third harmonic
// over a base line of 20; at every end of sweep the frames are cleared and channel 2
// gets a spectrum chart whose harmonic h is 3 h + 1 high.
struct Experimento {
  int paso = 0;  // within the sweep
  int barrido = 1;
  bool trazar = true;

  static double seno(int barrido, double t) { return 100.0 * barrido * std::sin(W * t); }
  static double coseno(double t) { return 50.0 * std::cos(W * t); }
  static double tercera(double t) { return 20.0 + 10.0 * std::sin(3.0 * W * t); }
  static double barra(int armonico) { return 3.0 * armonico + 1.0; }

  void un_paso() {
    if (!trazar) return;
    const double t = paso * DT;
    traxp::T = t;
    traxp::TRAZO(0, seno(barrido, t));
    traxp::TRAZO(1, coseno(t));
    traxp::TRAZO(4, tercera(t));
    traxp::TRAZO(4, 20.0);
    if (paso < PASOS) {
      ++paso;
      return;
    }
    for (int32_t c : {0, 1, 4}) {
      traxp::BORRECANAL(c, traxp::GRISCLARO);
      traxp::DESLIGUE(c);
      traxp::BORDE();
      traxp::GRID();
    }
    traxp::BORRECANAL(2, traxp::GRISCLARO);
    traxp::BORDE();
    double y[NP + 1];
    for (int k = 1; k <= NP; ++k) y[k] = barra(k - 1);
    traxp::GRIDX = NP - 1;
    traxp::PLOTREALVECTBAR(2, NP, y, traxp::AZUL, traxp::ROJO, 0);
    traxp::GRIDX = 10;
    traxp::GRIDY = 8;
    paso = 0;
    ++barrido;
  }
};
Experimento experimento;
void paso_del_experimento() { experimento.un_paso(); }

class Cursor : public prueba::Panel {
 protected:
  void SetUp() override {
    Panel::SetUp();
    experimento = Experimento();
    traxp::QUITA = 12;
    traxp::GRIDX = 10;
    traxp::GRIDY = 8;
    traxp::TINICIAL = 0.0;
    traxp::TFINAL = PERIODO;
    traxp::INICIECANALES();
    traxp::SUBPLOT(1, 3);
    traxp::DEFINAY(0, -400.0, 100.0);
    traxp::GRID();
    traxp::DEFINAY(1, -100.0, 25.0);
    traxp::GRID();
    traxp::SUPERPONGA(4, 1);
    traxp::DEFINACOLOR(4, traxp::ROJO);
    ucntrl::USRPESCA = paso_del_experimento;
    canales::olvidar();
  }
  void TearDown() override {
    canales::olvidar();
    Panel::TearDown();
  }

  static const traxp::CUADRO& marco(int c) { return traxp::CANAL[static_cast<size_t>(c)]; }

  // The time at the middle of a pixel column of frame c, and the column TRAZOXY draws a
  // time on.
  static double t_de(int c, int x) {
    const auto& m = marco(c);
    return std::min(PERIODO, (x - m.XP1 + 0.5) * PERIODO / (m.XP2 - m.XP1));
  }
  static int x_de(int c, double t) {
    const auto& m = marco(c);
    return m.XP1 + static_cast<int>(t * (m.XP2 - m.XP1) / PERIODO);
  }
  static int y_medio(int c) { return (marco(c).YP1 + marco(c).YP2) / 2; }

  void pasos(int n) {
    for (int k = 0; k < n; ++k) paso();
  }
  void tecla(char c) {
    gfx::headless::push_key(c);
    paso();
  }

  // The box of the frame of channel c in the last showing, or null.
  static const cursor::Caja* caja(int c) {
    for (const auto& k : cursor::cajas())
      if (k.canal == c) return &k;
    return nullptr;
  }
  void sin_marca();
  static const cursor::Traza* traza(const cursor::Lectura& l, int c) {
    for (const auto& t : l.trazas)
      if (t.canal == c) return &t;
    return nullptr;
  }
};

// The value of a channel's first series in a reading (NaN when it shows none).
double valor(const cursor::Traza* t, size_t serie = 0) {
  if (t == nullptr || t->valores.size() <= serie || !t->valores[serie]) return std::nan("");
  return *t->valores[serie];
}

TEST_F(Cursor, StartsOffKeyCSwitchesItOnAndOffAndOutsideTheFramesNothingShows) {
  pasos(PASOS + 50);
  experimento.trazar = false;  // from here on only the cursor could change the screen
  const int x = x_de(0, 0.005);
  raton(x, y_medio(0), 0);
  const std::vector<uint8_t> limpia = gfx::framebuffer();
  EXPECT_FALSE(cursor::activo());
  EXPECT_EQ(gfx::framebuffer(), limpia);
  EXPECT_TRUE(cursor::cajas().empty());

  tecla('C');
  ASSERT_TRUE(cursor::visible());
  EXPECT_NE(gfx::framebuffer(), limpia);
  // The hairline stands on the same instant in both time frames, not on the spectrum.
  ASSERT_EQ(cursor::cajas().size(), 2u);
  for (int c : {0, 1}) {
    EXPECT_EQ(prueba::pixel(x_de(c, t_de(0, x)), marco(c).YP2 - 2), cursor::PRIMER_COLOR + traxp::VIOLETA) << "frame " << c;
  }

  // Outside the frames (the panel, the margins between frames) nothing is drawn.
  for (const auto& [px, py] : {std::pair{mx - 60, my / 2}, std::pair{x, marco(0).YP2 + 5},
                               std::pair{marco(0).XP1 - 3, y_medio(0)}}) {
    raton(px, py, 0);
    EXPECT_FALSE(cursor::visible()) << px << "," << py;
    EXPECT_EQ(gfx::framebuffer(), limpia) << px << "," << py;
  }
  raton(x, y_medio(1), 0);
  EXPECT_TRUE(cursor::visible());
  tecla('c');
  EXPECT_FALSE(cursor::activo());
  EXPECT_EQ(gfx::framebuffer(), limpia);
  tecla('C');
  EXPECT_TRUE(cursor::visible());
}

TEST_F(Cursor, WhileRunningReadsTheTracedValuesOfTheLastCompleteSweep) {
  // Half way through sweep 3 (amplitude 300): the values are those of sweep 2 (200).
  pasos(2 * (PASOS + 1) + PASOS / 2);
  tecla('C');
  const auto& m0 = marco(0);
  // Both ends of the axis, instants already traced again in sweep 3 and not yet.
  for (int x : {int(m0.XP1), x_de(0, 0.0021), x_de(0, 0.0083), x_de(0, 0.0137), int(m0.XP2)}) {
    raton(x, y_medio(0), 0);
    const double t = t_de(0, x);
    const cursor::Caja* k0 = caja(0);
    ASSERT_NE(k0, nullptr);
    ASSERT_EQ(k0->columnas.size(), 1u);
    const cursor::Lectura& l = k0->columnas[0];
    EXPECT_NEAR(l.t, t, 1e-15);
    EXPECT_NEAR(l.angulo, 18000.0 * t, 1e-9);
    EXPECT_NEAR(valor(traza(l, 0)), Experimento::seno(2, t), tolerancia(200.0)) << "x " << x;

    // The frame below shares the axis: its traces at the same instant, both series of
    // the channel traced twice.
    const cursor::Caja* k1 = caja(1);
    ASSERT_NE(k1, nullptr);
    const cursor::Lectura& l1 = k1->columnas[0];
    EXPECT_EQ(l1.t, l.t);
    EXPECT_NEAR(valor(traza(l1, 1)), Experimento::coseno(t), tolerancia(50.0));
    EXPECT_NEAR(valor(traza(l1, 4), 0), Experimento::tercera(t), tolerancia(10.0, 3));
    EXPECT_NEAR(valor(traza(l1, 4), 1), 20.0, 1e-12);
    EXPECT_EQ(traza(l1, 4)->color, traxp::ROJO);
    EXPECT_EQ(k1->lineas_x, std::vector<int>{x_de(1, t)});
  }
}

TEST_F(Cursor, WhilePausedReadsTheLastCompleteSweepNotTheHalfDrawnOne) {
  pasos(2 * (PASOS + 1) + PASOS / 4);  // sweep 3 traced up to 90 degrees
  tecla('C');
  const int x45 = x_de(0, 0.0025), x300 = x_de(0, 0.0167);
  std::optional<cursor::Caja> a45, a300;
  prueba::Guion guion;
  guion.instalar();
  const int n = ucntrl::CONTADOR + 1;
  guion.pasos[n] = [] { gfx::headless::push_key('P'); };
  guion.pasos[n + 1] = [&] { gfx::headless::push_mouse(x45, y_medio(0), 0); };
  guion.pasos[n + 2] = [&] {
    if (caja(0) != nullptr) a45 = *caja(0);
    gfx::headless::push_mouse(x300, y_medio(0), 0);
  };
  guion.pasos[n + 3] = [&] {
    if (caja(0) != nullptr) a300 = *caja(0);
    gfx::headless::push_key('P');
  };
  paso();
  ASSERT_FALSE(ucntrl::PAUSA);
  ASSERT_TRUE(a45 && a300);
  // Sweep 3 is on screen up to 90 degrees; both instants read sweep 2 (200 sin), the one
  // already drawn again as well as the one not yet drawn.
  EXPECT_NEAR(valor(traza(a45->columnas[0], 0)), Experimento::seno(2, t_de(0, x45)), tolerancia(200.0));
  EXPECT_NEAR(valor(traza(a300->columnas[0], 0)), Experimento::seno(2, t_de(0, x300)), tolerancia(200.0));
  // Running again: the last complete sweep.
  raton(x300, y_medio(0), 0);
  EXPECT_NEAR(valor(traza(caja(0)->columnas[0], 0)), Experimento::seno(2, t_de(0, x300)), tolerancia(200.0));
}

TEST_F(Cursor, PinsAAndBShowTheDifferencesAndAThirdClickStartsAgain) {
  pasos(2 * (PASOS + 1) + 30);
  tecla('C');
  const int xa = x_de(0, 0.0031), xb = x_de(0, 0.0114);
  clic(xa, y_medio(0));
  {
    const cursor::Caja* k = caja(0);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->columnas.size(), 2u);
    EXPECT_EQ(k->columnas[0].nombre, "A");
    EXPECT_EQ(k->columnas[1].nombre, "cursor");
  }
  clic(xb, y_medio(1));  // B may be taken on any frame of the same axis
  raton(x_de(0, 0.017), y_medio(0), 0);  // the live cursor elsewhere changes nothing pinned
  const double ta = t_de(0, xa), tb = t_de(1, xb), tl = t_de(0, x_de(0, 0.017));
  for (int c : {0, 1}) {
    const cursor::Caja* k = caja(c);
    ASSERT_NE(k, nullptr) << c;
    ASSERT_EQ(k->columnas.size(), 3u);
    const cursor::Lectura& a = k->columnas[0];
    const cursor::Lectura& b = k->columnas[1];
    const cursor::Lectura& d = k->columnas[2];
    EXPECT_EQ(a.nombre, "A");
    EXPECT_EQ(b.nombre, "B");
    EXPECT_EQ(d.nombre, "B-A");
    EXPECT_NEAR(a.t, ta, 1e-15);
    EXPECT_NEAR(b.t, tb, 1e-15);
    EXPECT_NEAR(d.t, tb - ta, 1e-15);
    EXPECT_NEAR(d.angulo, 18000.0 * (tb - ta), 1e-9);
    // Hairlines: the live cursor, A and B, each on its instant's column in this frame.
    EXPECT_EQ(k->lineas_x, (std::vector<int>{x_de(c, tl), x_de(c, ta), x_de(c, tb)}));
  }
  const cursor::Lectura& d0 = caja(0)->columnas[2];
  EXPECT_NEAR(valor(traza(d0, 0)), Experimento::seno(2, tb) - Experimento::seno(2, ta), 2 * tolerancia(200.0));
  const cursor::Lectura& d1 = caja(1)->columnas[2];
  EXPECT_NEAR(valor(traza(d1, 1)), Experimento::coseno(tb) - Experimento::coseno(ta), 2 * tolerancia(50.0));
  EXPECT_NEAR(valor(traza(d1, 4), 0), Experimento::tercera(tb) - Experimento::tercera(ta),
              2 * tolerancia(10.0, 3));
  EXPECT_NEAR(valor(traza(d1, 4), 1), 0.0, 1e-12);

  const int xc = x_de(0, 0.015);
  clic(xc, y_medio(0));
  ASSERT_EQ(caja(0)->columnas.size(), 2u);
  EXPECT_EQ(caja(0)->columnas[0].nombre, "A");
  EXPECT_NEAR(caja(0)->columnas[0].t, t_de(0, xc), 1e-15);

  // Off forgets the pins.
  tecla('C');
  tecla('C');
  EXPECT_EQ(caja(0)->columnas.size(), 1u);
}

TEST_F(Cursor, OverASpectrumChartShowsTheHarmonicAndItsBar) {
  pasos(PASOS + 10);
  tecla('C');
  const auto& m = marco(2);
  // Position p (harmonic p - 1) spans p .. p + 1 on an axis from 1 to NP.
  for (int h : {0, 1, 2, 5, NP - 2}) {
    const double centro = m.XP1 + (h + 0.5) * (m.XP2 - m.XP1) / (NP - 1);
    raton(static_cast<int>(centro), y_medio(2), 0);
    ASSERT_EQ(cursor::cajas().size(), 1u) << h;
    const cursor::Caja& k = cursor::cajas()[0];
    EXPECT_TRUE(k.espectro);
    EXPECT_EQ(k.armonico, h);
    ASSERT_EQ(k.barras.size(), 1u);
    EXPECT_EQ(valor(&k.barras[0]), Experimento::barra(h));
    EXPECT_EQ(k.barras[0].color, h == 0 ? traxp::NEGRO : (h % 2 != 0 ? traxp::ROJO : traxp::AZUL));
  }
  // A click on a chart pins nothing.
  clic(m.XP1 + 5, y_medio(2));
  raton(x_de(0, 0.01), y_medio(0), 0);
  EXPECT_EQ(caja(0)->columnas.size(), 1u);
}

// Frame 1's cosine named as a current drawn at 10 per ampere: with pin A at a known
// instant the box's text reads, cell by cell, the column heads, the angle in degrees to a
// tenth, the time in ms to a microsecond, "ic" with 5 cos(wt) in amperes to three
// significant digits, and the unnamed channel 4 as "ch4" with both of its drawn series.
TEST_F(Cursor, TheBoxTextOfAPinGivesAngleTimeNameAndPhysicalValue) {
  canales::nombrar(1, "ic", "A", 10.0, 0.0);
  pasos(2 * (PASOS + 1) + 30);
  tecla('C');
  const int xa = x_de(1, 0.0031), xv = x_de(1, 0.0125);
  clic(xa, y_medio(1));
  raton(xv, y_medio(1), 0);
  const cursor::Caja* k = caja(1);
  ASSERT_NE(k, nullptr);
  const double ta = t_de(1, xa), tv = t_de(1, xv);
  const auto texto = [](const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return std::string(b);
  };
  // The linear interpolation between traced points may move the last digit: either
  // rounding of the exact value within that error is the right text.
  const auto uno_de = [&](const std::string& s, const char* f, double v, double tol) {
    return s == texto(f, v - tol) || s == texto(f, v + tol) || s == texto(f, v);
  };
  const std::vector<std::vector<std::string>> filas = cursor::textos(*k);
  ASSERT_EQ(filas.size(), 5u);
  EXPECT_EQ(filas[0], (std::vector<std::string>{"", "", "A", "cursor"}));
  EXPECT_EQ(filas[1], (std::vector<std::string>{"", "\xA0ngulo", texto("%.1f\xA7", 18000.0 * ta),
                                                texto("%.1f\xA7", 18000.0 * tv)}));
  EXPECT_EQ(filas[2], (std::vector<std::string>{"", "t", texto("%.3f ms", 1000.0 * ta), texto("%.3f ms", 1000.0 * tv)}));
  ASSERT_EQ(filas[3].size(), 4u);
  EXPECT_EQ(filas[3][1], "ic");
  const double ia = Experimento::coseno(ta) / 10.0, iv = Experimento::coseno(tv) / 10.0;
  // 5 cos at 56 degrees is 2.8 A (two decimals); at 225 degrees -3.5 A.
  EXPECT_TRUE(uno_de(filas[3][2], "%.2f A", ia, tolerancia(5.0))) << filas[3][2] << " for " << ia;
  EXPECT_TRUE(uno_de(filas[3][3], "%.2f A", iv, tolerancia(5.0))) << filas[3][3] << " for " << iv;
  ASSERT_EQ(filas[4].size(), 4u);
  EXPECT_EQ(filas[4][1], "ch4");
  const std::string ch4 = filas[4][2];
  const auto barra = ch4.find(" / ");
  ASSERT_NE(barra, std::string::npos) << ch4;
  EXPECT_TRUE(uno_de(ch4.substr(0, barra), "%.1f", Experimento::tercera(ta), tolerancia(10.0, 3))) << ch4;
  EXPECT_EQ(ch4.substr(barra + 3), "20.0");
}

// Each time frame's box stands clear of the traces it reads: frame 0's sine of 200 on
// +-400 lies in the upper half for the first half period and in the lower one after, so
// the top-left corner is taken and the box (alone, and with A and B pinned, three columns
// wide) goes to a corner where no pixel of the sine, as the test places it, falls inside.
TEST_F(Cursor, TheBoxStandsInACornerClearOfTheTraces) {
  pasos(2 * (PASOS + 1) + PASOS / 3);
  tecla('C');
  const auto& m = marco(0);
  const auto y_del_seno = [&m](double t) {
    return m.YP1 + static_cast<int>((400.0 - Experimento::seno(2, t)) * (m.YP2 - m.YP1) / 800.0);
  };
  for (const bool pines : {false, true}) {
    if (pines) {
      clic(x_de(0, 0.013), y_medio(0));
      clic(x_de(0, 0.016), y_medio(0));
    }
    raton(x_de(0, 0.018), y_medio(0), 0);
    const cursor::Caja* k = caja(0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->columnas.size(), pines ? 3u : 1u);
    const bool izquierda = k->caja.x1 <= m.XP1 + 3, derecha = k->caja.x2 >= m.XP2 - 3;
    const bool arriba = k->caja.y1 <= m.YP1 + 3, abajo = k->caja.y2 >= m.YP2 - 3;
    EXPECT_TRUE((izquierda || derecha) && (arriba || abajo)) << "in a corner";
    EXPECT_FALSE(izquierda && arriba) << "the sine's first quarter is there";
    for (int x = k->caja.x1; x <= k->caja.x2; ++x) {
      const int y0 = y_del_seno(t_de(0, x)), y1 = y_del_seno(t_de(0, x + 1));
      EXPECT_TRUE(std::max(y0, y1) < k->caja.y1 || std::min(y0, y1) > k->caja.y2)
          << "the sine at column " << x << " is under the box" << (pines ? " (pins)" : "");
    }
  }
}

// The same steps and pointer moves twice, once with the cursor on (moving over the
// frames, pinning, reading the spectrum) and once without: once the cursor has left the
// frames, or has been switched off, the screen is the same to the last pixel, although
// the traces were drawn across its hairlines and under its boxes all along.
// While the scope keeps drawing under it, the cursor moves over frame 0, frame 1 and
// the spectrum and pins A and B; afterwards (the pointer off the frames, or C) the
// screen equals, pixel for pixel, the screen of the same run without the cursor. While
// shown, the framebuffer holds the hairline and the box in the cursor's own colours.
void Cursor::sin_marca() {
  for (const bool apagar : {false, true}) {
    std::vector<uint8_t> pantalla[2];
    for (const bool con_cursor : {false, true}) {
      TearDown();
      SetUp();
      pasos(PASOS / 2);
      tecla(con_cursor ? 'C' : 'x');  // the same steps either way
      for (int k = 0; k < 2 * PASOS; ++k) {
        const int c = (k / 60) % 3;  // over frame 0, 1 and the spectrum in turn
        const auto& m = marco(c);
        const int x = m.XP1 + (k * 7) % (m.XP2 - m.XP1);
        const int botones = (k == 100 || k == 200) ? gfx::MOUSELEFTBUTTON : 0;
        raton(x, y_medio(c), botones);
      }
      if (con_cursor) {
        ASSERT_TRUE(cursor::visible());
        ASSERT_NE(caja(0), nullptr);
        EXPECT_EQ(caja(0)->columnas.size(), 3u);  // A, B and the differences were shown
      }
      raton(x_de(0, 0.005), y_medio(0), 0);
      if (con_cursor) {
        // Three hairlines (live, A, B) down both time frames, each at least the pen's
        // width and the frame's height in device pixels, and the boxes' white.
        const auto& fb = gfx::framebuffer();
        const auto linea = std::count(fb.begin(), fb.end(), cursor::PRIMER_COLOR + traxp::VIOLETA);
        const double alto = (marco(0).YP2 - marco(0).YP1 - 2) + (marco(1).YP2 - marco(1).YP1 - 2);
        EXPECT_GT(static_cast<double>(linea), 0.5 * 3 * alto * escala * std::max(1.0, std::round(escala)));
        EXPECT_GT(std::count(fb.begin(), fb.end(), cursor::PRIMER_COLOR + traxp::BLANCO), 1000 * escala * escala);
      }
      if (apagar) {
        tecla(con_cursor ? 'C' : 'x');
      } else {
        raton(mx - 60, my / 2, 0);
      }
      pantalla[con_cursor] = gfx::framebuffer();
    }
    EXPECT_FALSE(cursor::visible());
    EXPECT_TRUE(pantalla[0] == pantalla[1]) << (apagar ? "switched off" : "left the frames");
  }
}

TEST_F(Cursor, TheScreenIsIdenticalPixelForPixelAfterTheCursorLeavesOrIsSwitchedOff) { sin_marca(); }

// A window larger than the canvas: the kit draws at the window's resolution, and the
// cursor saves, repairs and restores device pixels.
class CursorEscalado : public Cursor, public testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    escala = GetParam();
    Cursor::SetUp();
  }
};

TEST_P(CursorEscalado, TheScreenIsIdenticalPixelForPixelAfterTheCursorLeavesOrIsSwitchedOff) { sin_marca(); }

INSTANTIATE_TEST_SUITE_P(Escalas, CursorEscalado, testing::Values(1.8, 2.0, 3.0),
                         [](const testing::TestParamInfo<double>& i) {
                           return "x" + std::to_string(static_cast<int>(std::lround(i.param * 10)));
                         });

}  // namespace
