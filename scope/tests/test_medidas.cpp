// test_medidas - measurements from waveforms: time averages of straight-segment traces,
// THD against the closed forms of the square wave and of the six-pulse line current, and
// overlap and extinction of synthetic valve currents with a damper's leakage.
#include "scope/medidas.h"
#include "scope/valvulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double PERIODO = 0.02;
constexpr double W = 2 * PI / PERIODO;

std::vector<trazado::Punto> muestras(const std::function<double(double)>& f, int n, double t0 = 0.0,
                                     double t1 = PERIODO) {
  std::vector<trazado::Punto> s;
  for (int k = 0; k <= n; ++k) {
    const double t = t0 + (t1 - t0) * k / n;
    s.push_back({t, f(t), k == 0});
  }
  return s;
}

TEST(Medidas, AveragesOfAStraightSegmentWaveAreExact) {
  // A triangle from 0 up to 6 and back over one period: mean 3, rms 6/sqrt(3).
  const std::vector<trazado::Punto> tri{{0.0, 0.0, true}, {0.01, 6.0, false}, {0.02, 0.0, false}};
  const auto e = medidas::estadistica(tri);
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->media, 3.0, 1e-12);
  EXPECT_NEAR(e->eficaz, 6.0 / std::sqrt(3.0), 1e-12);
  EXPECT_EQ(e->minimo, 0.0);
  EXPECT_EQ(e->maximo, 6.0);
  EXPECT_NEAR(e->duracion, 0.02, 1e-15);
  // A gap (a cut) counts for nothing: two plateaus of 1 and 3 over equal spans, joined by
  // nothing, average 2 whatever the pen drew between them.
  const std::vector<trazado::Punto> cortada{{0.0, 1.0, true}, {0.005, 1.0, false}, {0.015, 3.0, true}, {0.02, 3.0, false}};
  const auto c = medidas::estadistica(cortada);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->media, 2.0, 1e-12);
  EXPECT_NEAR(c->eficaz, std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(c->duracion, 0.01, 1e-15);
  EXPECT_FALSE(medidas::estadistica({{0.0, 1.0, true}}));
  EXPECT_FALSE(medidas::estadistica({}));
}

TEST(Medidas, SineMeanRmsAndExtremes) {
  const double a = 311.0, dc = 20.0;
  const int n = 2000;
  const auto s = muestras([&](double t) { return dc + a * std::sin(W * t); }, n);
  const auto e = medidas::estadistica(s);
  ASSERT_TRUE(e);
  // Chords of a sine sampled n times a period err by about a (2 pi / n)^2 / 12 in rms.
  const double tol = a * std::pow(2 * PI / n, 2);
  EXPECT_NEAR(e->media, dc, 1e-9);
  EXPECT_NEAR(e->eficaz, std::sqrt(dc * dc + a * a / 2), tol);
  EXPECT_NEAR(e->maximo, dc + a, 1e-9);
  EXPECT_NEAR(e->minimo, dc - a, 1e-9);
  EXPECT_NEAR(medidas::amplitud(s, 0.0, PERIODO, 50.0), a, tol);
  EXPECT_NEAR(medidas::amplitud(s, 0.0, PERIODO, 150.0), 0.0, tol);
}

// THD closed forms: square wave sqrt(pi^2 / 8 - 1) = 48.3 %; the six-pulse bridge's line
// current (blocks of 120 degrees, +Id then -Id) sqrt(pi^2 / 9 - 1) = 31.1 %; a sine with a
// fifth harmonic of 20 % and a mean value: 20 %.
TEST(Medidas, ThdOfKnownWaveforms) {
  const int n = 20000;
  const double tol = 2e-3;
  struct Caso {
    const char* nombre;
    std::function<double(double)> f;
    double thd;
  };
  const std::vector<Caso> casos{
      {"square", [](double t) { return std::sin(W * t) >= 0 ? 1.0 : -1.0; }, std::sqrt(PI * PI / 8 - 1)},
      {"120-degree blocks",
       [](double t) {
         const double g = std::fmod(360.0 * t / PERIODO, 360.0);
         return (g >= 30 && g < 150) ? 10.0 : (g >= 210 && g < 330) ? -10.0 : 0.0;
       },
       std::sqrt(PI * PI / 9 - 1)},
      {"sine + 20 % fifth + mean", [](double t) { return 3.0 + std::sin(W * t) + 0.2 * std::sin(5 * W * t + 1.0); }, 0.2},
  };
  for (const Caso& c : casos) {
    const auto s = muestras(c.f, n);
    const auto d = medidas::thd(s, 0.0, PERIODO, 50.0);
    ASSERT_TRUE(d) << c.nombre;
    EXPECT_NEAR(*d, c.thd, tol) << c.nombre;
  }
  // Two whole periods give the same; a window that is no whole period, a waveform that
  // does not span its window, or no fundamental give none.
  const auto dos = muestras(casos[0].f, 2 * n, 0.0, 2 * PERIODO);
  ASSERT_TRUE(medidas::thd(dos, 0.0, 2 * PERIODO, 50.0));
  EXPECT_NEAR(*medidas::thd(dos, 0.0, 2 * PERIODO, 50.0), casos[0].thd, tol);
  EXPECT_FALSE(medidas::thd(muestras(casos[0].f, n, 0.0, 0.015), 0.0, 0.015, 50.0));
  EXPECT_FALSE(medidas::thd(muestras(casos[0].f, n, 0.0, 0.01), 0.0, PERIODO, 50.0));
  EXPECT_FALSE(medidas::thd(muestras([](double) { return 5.0; }, n), 0.0, PERIODO, 50.0));
}

// A 538 V line voltage with notches. Four of 8 degrees (at 40, 100, 220 and 280 degrees)
// where it falls to 30 % of itself: the width read is 8 degrees, the depth 70 % of the
// sine at its largest there. Notches that differ (8 and 20 degrees) give their median and
// both extremes. Six notches of 25 degrees that begin gradually (the departure growing
// from nothing in proportion to the angle since, to a tenth of the peak, then dropping
// at once), taking most of the period, one across the window's end: they are read from
// where they begin, and the one across the end as one. A plain sine gives none.
TEST(Medidas, NotchesWidthAndDepth) {
  const double v = 538.0;
  const auto con_muescas = [&](std::vector<double> inicios, std::vector<double> anchos) {
    return [=](double t) {
      const double g = 360.0 * t / PERIODO, y = v * std::sin(W * t);
      for (size_t k = 0; k < inicios.size(); ++k)
        if (g >= inicios[k] && g < inicios[k] + anchos[k]) return 0.3 * y;
      return y;
    };
  };
  const auto m = medidas::muescas(muestras(con_muescas({40, 100, 220, 280}, {8, 8, 8, 8}), 36000), 0.0, PERIODO, 50.0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->cuantas, 4);
  EXPECT_NEAR(18000.0 * m->ancho, 8.0, 0.02);
  EXPECT_NEAR(18000.0 * m->ancho_minimo, 8.0, 0.02);
  EXPECT_NEAR(18000.0 * m->ancho_maximo, 8.0, 0.02);
  // The deepest: at 100 to 108 degrees the sine is up to 538 sin(100) = 530 V.
  EXPECT_NEAR(m->profundidad, 0.7 * v * std::sin(PI * 100 / 180), 0.01 * v);

  const auto distintas = medidas::muescas(muestras(con_muescas({40, 220}, {8, 20}), 36000), 0.0, PERIODO, 50.0);
  ASSERT_TRUE(distintas);
  EXPECT_EQ(distintas->cuantas, 2);
  EXPECT_NEAR(18000.0 * distintas->ancho, 14.0, 0.03);
  EXPECT_NEAR(18000.0 * distintas->ancho_minimo, 8.0, 0.02);
  EXPECT_NEAR(18000.0 * distintas->ancho_maximo, 20.0, 0.02);

  const auto graduales = [&](double t) {
    const double g = 360.0 * t / PERIODO, y = v * std::sin(W * t);
    for (double inicio = 50.0; inicio < 410.0; inicio += 60.0) {  // the last, 350 to 15
      const double d = std::fmod(g - inicio + 720.0, 360.0);
      if (d < 25.0) return y - (y >= 0 ? 1.0 : -1.0) * 0.1 * v * d / 25.0;
    }
    return y;
  };
  const auto gr = medidas::muescas(muestras(graduales, 36000), 0.0, PERIODO, 50.0);
  ASSERT_TRUE(gr);
  EXPECT_EQ(gr->cuantas, 6);
  // The floor is 0.1 % of the peak: the departure, 0.4 % of it a degree, passes it a
  // quarter of a degree in.
  EXPECT_NEAR(18000.0 * gr->ancho_minimo, 25.0, 0.3);
  EXPECT_NEAR(18000.0 * gr->ancho_maximo, 25.0, 0.3);
  EXPECT_NEAR(gr->profundidad, 0.1 * v, 0.01 * v);

  EXPECT_FALSE(medidas::muescas(muestras([&](double t) { return v * std::sin(W * t); }, 36000), 0.0, PERIODO, 50.0));
}

// Six valves of a bridge carrying 1 A, each handing over to valve k + 2 with a linear
// overlap of u degrees that starts at its firing, 30 + alpha + 60 (k - 1) degrees (the
// incoming valve's). The phases R, S, T are 500 V sines 120 degrees apart; each rail is
// at the phases of its group's conducting valves, weighted by their shares of the
// current; an upper valve (1, 3, 5 on R, S, T) stands between its phase and the positive
// rail, a lower one (4, 6, 2) between the negative rail and its phase. Blocking, a valve
// carries a leakage of 1/10000 A per volt (a damper's slow current); it conducts while
// it carries more than that.
std::vector<valvulas::Paso> puente_sintetico(double alpha, double u, double t0, double t1, int n) {
  const auto angulo = [](double t) { return 360.0 * t / PERIODO; };
  constexpr int FASE[6] = {0, 2, 1, 0, 2, 1};  // valve k + 1's phase: R, S, T = 0, 1, 2
  std::vector<valvulas::Paso> pasos;
  for (int j = 0; j <= n; ++j) {
    valvulas::Paso p;
    p.t = t0 + (t1 - t0) * j / n;
    std::array<double, 3> fase;
    for (int f = 0; f < 3; ++f) fase[f] = 500.0 * std::sin(PI * (angulo(p.t) - 120.0 * f) / 180.0);
    std::array<double, 6> parte{};
    for (size_t k = 0; k < 6; ++k) {
      const double inicio = 30.0 + alpha + 60.0 * static_cast<double>(k);  // valve k + 1 fires
      const double g = std::fmod(angulo(p.t) - inicio + 720.0, 360.0);
      double x = 0.0;
      if (g < u) {
        x = g / u;  // taking over
      } else if (g < 120.0) {
        x = 1.0;
      } else if (g < 120.0 + u) {
        x = 1.0 - (g - 120.0) / u;  // handing over to valve k + 3
      }
      parte[k] = x;
      p.conduce[k] = g < 120.0 + u;
    }
    double alta = 0, baja = 0;
    for (size_t k = 0; k < 6; ++k) (k % 2 == 0 ? alta : baja) += parte[k] * fase[FASE[k]];
    for (size_t k = 0; k < 6; ++k) {
      p.v[k] = k % 2 == 0 ? fase[FASE[k]] - alta : baja - fase[FASE[k]];
      p.i[k] = p.conduce[k] ? parte[k] : p.v[k] / 10000.0;
    }
    pasos.push_back(p);
  }
  return pasos;
}

// Every commutation's overlap is u. After its zero the outgoing valve stands at the line
// voltage between its phase and the incoming one's, which turns positive 180 degrees after
// their natural instant (alpha before the firing): extinction 180 - alpha - u. Below 60
// degrees (alpha + u) the next valve of the group takes the rail before that, and the
// valve stands at the line voltage to that phase, positive 60 degrees later.
TEST(Medidas, OverlapAndExtinctionOfSyntheticValves) {
  const int n = 36000;  // a step of 0.01 degree
  for (const double alpha : {0.0, 15.0, 40.0, 70.0, 140.0}) {
    for (const double u : {2.0, 6.0, 12.0}) {
      const auto pasos = puente_sintetico(alpha, u, 0.0, PERIODO, n);
      ASSERT_DOUBLE_EQ(medidas::periodo_del_registro(pasos, 50.0), PERIODO);
      const auto lista = medidas::conmutaciones(pasos, 50.0, PERIODO);
      ASSERT_EQ(lista.size(), 6u) << alpha << " " << u;  // all six, also those across the window's start
      for (const auto& c : lista) {
        constexpr int SIGUIENTE[7] = {0, 3, 4, 5, 6, 1, 2};  // valve k hands over to k + 2
        EXPECT_EQ(c.entrante, SIGUIENTE[c.saliente]);
        const double medido = 18000.0 * (c.cero - c.disparo);
        EXPECT_NEAR(medido, u, 0.02) << "alpha " << alpha << " u " << u << " valve " << c.saliente;
        ASSERT_TRUE(c.positiva);
        const double gamma = (alpha + u < 60.0 ? 240.0 : 180.0) - alpha - u;
        EXPECT_NEAR(18000.0 * (*c.positiva - c.cero), gamma, 0.02) << "alpha " << alpha << " u " << u;
      }
    }
  }
}

// A record of a part of the period (from 60 to 200 degrees) is no periodic one: it holds
// the commutations whose firing and zero both fall in it (alpha 30, u 10: those beginning
// at 120 and 180 degrees, valves 6 to 2 and 1 to 3), and an extinction only where the
// valve's voltage turns positive inside it (none: 200 degrees after).
TEST(Medidas, ARecordOfPartOfAPeriodDoesNotWrap) {
  const auto pasos = puente_sintetico(30.0, 10.0, 60.0 / 18000.0, 200.0 / 18000.0, 14000);
  EXPECT_EQ(medidas::periodo_del_registro(pasos, 50.0), 0.0);
  const auto lista = medidas::conmutaciones(pasos, 50.0, 0.0);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].saliente, 6);
  EXPECT_EQ(lista[1].saliente, 1);
  for (const auto& c : lista) {
    EXPECT_NEAR(18000.0 * (c.cero - c.disparo), 10.0, 0.02);
    EXPECT_FALSE(c.positiva);
  }
}

}  // namespace
