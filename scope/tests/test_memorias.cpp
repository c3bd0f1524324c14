// Tests of the waveform memory: sampling from uneven steps, ring order, harmonics, the
// stream layout and the range error.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "scope/memorias.h"

namespace {

using memorias::TMEMORIA;

constexpr double PI = std::numbers::pi;
constexpr double W = 314.1592653589793;  // 50 Hz
constexpr double PERIODO = 0.02;

TEST(TmemoriaTic, VariasMuestrasEnUnPasoEnOrdenDeAnillo) {
  TMEMORIA m(0.25, 4, 0, 0);
  EXPECT_EQ(m.IS_, 2);
  m.TIC(1.0, 4.0);
  EXPECT_EQ(m.E(2), 1.0);
  EXPECT_EQ(m.E(3), 2.0);
  EXPECT_EQ(m.E(4), 3.0);
  EXPECT_EQ(m.E(1), 4.0);  // the fourth sample wraps to element 1
  EXPECT_EQ(m.TS, 1.25);
  EXPECT_EQ(m.T0, 1.0);
  EXPECT_EQ(m.X0, 4.0);
  EXPECT_EQ(m.IS_, 2);
}

TEST(TmemoriaTic, ElAnclaSigueALosPuntosYLuegoALaMuestra) {
  TMEMORIA m(0.25, 4, 0, 0);
  m.TIC(0.1, 1.0);
  m.TIC(0.2, 2.0);
  // No sample was due: the elements are untouched and the anchor is the last point.
  EXPECT_EQ(m.E(2), 0.0);
  EXPECT_EQ(m.T0, 0.2);
  EXPECT_EQ(m.X0, 2.0);
  EXPECT_EQ(m.IS_, 2);
  // The sample at 0.25 lies on the line from (0.2, 2) to (0.3, 3), not from (0, 0).
  m.TIC(0.3, 3.0);
  EXPECT_DOUBLE_EQ(m.E(2), 2.5);
  EXPECT_EQ(m.T0, 0.25);
  EXPECT_DOUBLE_EQ(m.X0, 2.5);
  // The next sample (0.5) is interpolated from the sample (0.25, 2.5), not from (0.3, 3).
  m.TIC(0.6, 9.0);
  EXPECT_NEAR(m.E(3), 2.5 + (9.0 - 2.5) / 0.35 * 0.25, 1e-12);
}

TEST(TmemoriaTic, UnPuntoEnElInstanteDeMuestraDaSuPropioValor) {
  TMEMORIA m(0.25, 4, 0, 0);
  m.TIC(0.1, 7.0);
  m.TIC(0.25, -3.0);
  EXPECT_EQ(m.E(2), -3.0);
  EXPECT_EQ(m.IS_, 3);
}

TEST(TmemoriaTic, RetrocesoMueveMuestraYAncla) {
  TMEMORIA m(0.25, 4, 0, 0);
  m.TIC(1.0, 4.0);
  m.RETROCESOBARRIDO(1.0);
  EXPECT_EQ(m.TS, 0.25);
  EXPECT_EQ(m.T0, 0.0);
  // The next sample lies on the line from the rewound anchor (0, 4) to (0.5, 0).
  m.TIC(0.5, 0.0);
  EXPECT_EQ(m.E(2), 2.0);
  EXPECT_EQ(m.E(3), 0.0);
}

TEST(TmemoriaTic, UnaSolaMuestra) {
  TMEMORIA m(0.5, 1, 0, 2.0);
  EXPECT_EQ(m.IS_, 1);
  m.TIC(1.0, 4.0);  // samples at 0.5 and 1.0, both into element 1
  EXPECT_EQ(m.E(1), 4.0);
  m.FFT();
  EXPECT_EQ(m.VALORMEDIO(), 4.0);
}

// A run of the simulator as the experiments see it: steps of 5 us that shrink by tenths
// (down to 50 ns) when they would cross one of the signal's break instants, and grow back
// by 0.1 % per accepted step; the time wraps at the end of every 20 ms sweep. Every
// accepted point goes to the memory; at the end of a sweep fin_de_barrido runs.
struct Corrida {
  double dtmax = 5e-6;
  double dtmin = 5e-8;
  std::vector<double> quiebres;  // break instants within one sweep, seconds
};

void correr(const Corrida& c, int barridos, const std::function<double(double)>& senal,
            const std::function<void(double t, double x)>& paso,
            const std::function<void()>& fin_de_barrido) {
  double t = 0.0;
  double h = c.dtmax;
  int hechos = 0;
  while (hechos < barridos) {
    bool cruza = false;
    for (double q : c.quiebres) {
      if (t < q && t + h > q) cruza = true;
    }
    if (cruza && h > c.dtmin) {
      h = std::max(h / 10.0, c.dtmin);  // retried with a tenth of the step
      continue;
    }
    t += h;
    paso(t, senal(t));
    h = std::min(h * 1.001, c.dtmax);
    if (t >= PERIODO) {
      fin_de_barrido();
      t -= PERIODO;
      ++hechos;
    }
  }
}

// Sweeps of one 50 Hz period, as the one-period spectra do.
void barridos_de_un_periodo(TMEMORIA& m, const Corrida& c, int barridos,
                            const std::function<double(double)>& senal,
                            const std::function<void()>& al_analizar) {
  correr(c, barridos, senal, [&](double t, double x) { m.TIC(t, x); },
         [&] {
           m.FFT();
           al_analizar();
           m.RETROCESOBARRIDO(PERIODO);
         });
}

Corrida corrida_con_quiebres(std::vector<double> q) {
  Corrida c;
  c.quiebres = std::move(q);
  return c;
}

struct TamanoDeMemoria {
  double dt;
  int32_t n;
};

// The one-period memories of the simulations.
constexpr TamanoDeMemoria kUnPeriodo[] = {
    {1.953125e-5, 1024}, {9.765625e-6, 2048}, {3.90625e-5, 512}, {1.5625e-4, 128}};

TEST(TmemoriaAnalisis, SenoDe311VConPasosDesiguales) {
  const Corrida c = corrida_con_quiebres({0.0013, 0.0047, 0.0101, 0.0163});
  for (const TamanoDeMemoria& t : kUnPeriodo) {
    TMEMORIA m(t.dt, t.n, 0, 0);
    int analisis = 0;
    barridos_de_un_periodo(m, c, 3, [](double x) { return 311.0 * std::sin(W * x); }, [&] {
      // The first window starts from the constructor's sample 0, which is the sine's
      // value at 0 too, so every window is a clean period.
      ++analisis;
      SCOPED_TRACE(::testing::Message() << "N = " << t.n << ", window " << analisis);
      EXPECT_NEAR(m.POTENCIAARMONICA(1), 311.0 * 311.0 / 2.0, 1e-3 * 311.0 * 311.0 / 2.0);
      EXPECT_NEAR(m.VALORMEDIO(), 0.0, 0.05);
      // Element 1 is the window's start: the sine shows as a pure sine term.
      EXPECT_NEAR(m.BC[1], 311.0, 0.3);
      EXPECT_NEAR(m.AC[1], 0.0, 0.3);
    });
    EXPECT_EQ(analisis, 3);
  }
}

TEST(TmemoriaAnalisis, MuestrasEnSuElementoEnCadaVentana) {
  // After every RETROCESOBARRIDO, sample k of the new window lands in element k. The
  // amplitude changes from one sweep to the next, so a window that kept stale samples
  // would show.
  int barrido = 0;
  auto senal = [&](double x) {
    return (1.0 + barrido) * (100.0 * std::sin(W * x + 0.3) + 40.0 * std::cos(3 * W * x));
  };
  TMEMORIA m(1.5625e-4, 128, 0, senal(0));
  const Corrida c = corrida_con_quiebres({0.0071});
  barridos_de_un_periodo(m, c, 3, senal, [&] {
    for (int32_t k = 1; k <= m.N; ++k)
      ASSERT_NEAR(m.E(k), senal((k - 1) * 1.5625e-4), 0.05) << "element " << k << ", sweep " << barrido;
    ++barrido;
  });
  EXPECT_EQ(barrido, 3);
}

// Square wave: odd harmonics only, harmonic k at 1/k of the fundamental.
double cuadrada(double t) { return std::sin(W * t) >= 0 ? 1.0 : -1.0; }

TEST(TmemoriaAnalisis, OndaCuadrada) {
  const Corrida c = corrida_con_quiebres({0.0, 0.01, 0.02});
  for (const TamanoDeMemoria& t : kUnPeriodo) {
    TMEMORIA m(t.dt, t.n, 0, 0);
    barridos_de_un_periodo(m, c, 2, cuadrada, [&] {
      SCOPED_TRACE(::testing::Message() << "N = " << t.n);
      const double u1 = std::sqrt(m.POTENCIAARMONICA(1));
      EXPECT_NEAR(u1, 4.0 / PI / std::sqrt(2.0), 0.005 * 4.0 / PI / std::sqrt(2.0));
      for (int32_t k : {3, 5, 7}) {
        const double rel = std::sqrt(m.POTENCIAARMONICA(k)) / u1;
        // N samples of a square wave have their harmonic k at tan(pi/N) / tan(k pi/N)
        // of the first: 1/k within 0.06 % from 512 samples on, 1 % below it at N = 128.
        // The two samples that fall on the jumps take values in between, and each weighs
        // 2/N in the coefficients: at N = 128 that moves harmonic 7 by up to 2 %.
        const double muestreada = std::tan(PI / t.n) / std::tan(k * PI / t.n);
        EXPECT_NEAR(rel / muestreada, 1.0, t.n >= 512 ? 0.005 : 0.02) << "harmonic " << k;
        if (t.n >= 512) {
          EXPECT_NEAR(rel * k, 1.0, 0.005) << "harmonic " << k;
        }
      }
      for (int32_t k : {2, 4, 6}) EXPECT_LT(std::sqrt(m.POTENCIAARMONICA(k)) / u1, 0.005) << "harmonic " << k;
    });
  }
}

// Output voltage of a six-pulse bridge fired at ALPHA: every pulse is a 60-degree stretch
// of a line voltage, from 60 + ALPHA to 120 + ALPHA degrees of it; the pulses start at
// 30 + ALPHA + k 60 degrees of phase R.
double seis_pulsos(double t, double alpha_grados) {
  const double alpha = alpha_grados * PI / 180.0;
  const double pulso = std::fmod(W * t - (PI / 6.0 + alpha) + 4 * PI, PI / 3.0);
  return std::sqrt(3.0) * 311.0 * std::sin(PI / 3.0 + alpha + pulso);
}

TEST(TmemoriaAnalisis, ValorMedioEnVentanasDeSesentaGrados) {
  // The 60-degree measurement of the thyristor bridges: window time counted from the
  // start of each pulse interval, analysis and rewind by 1/300 s when it is complete.
  const double ventana = 0.0033333333333333335;
  for (double alpha : {0.0, 20.0, 75.0}) {
    for (const TamanoDeMemoria& t : {TamanoDeMemoria{2.604166666666667e-05, 128},
                                     TamanoDeMemoria{6.510416666666667e-06, 512},
                                     TamanoDeMemoria{3.2552083333333335e-06, 1024}}) {
      TMEMORIA m(t.dt, t.n, 0, 0);
      Corrida c;
      for (int k = -1; k <= 6; ++k) c.quiebres.push_back((30.0 + alpha + 60.0 * k) / 18000.0);
      double tmuestra = 0.0;
      int nmuestra = 0;
      int medidas = 0;
      const double esperado = 3.0 * std::sqrt(3.0) * 311.0 / PI * std::cos(alpha * PI / 180.0);
      const double a = alpha * PI / 180.0;  // jump from the end of one pulse to the next
      const double salto = std::sqrt(3.0) * 311.0 * std::fabs(std::sin(PI / 3 + a) - std::sin(2 * PI / 3 + a));
      correr(
          c, 3, [&](double x) { return seis_pulsos(x, alpha); },
          [&](double tiempo, double x) {
            if (tmuestra >= ventana) {
              tmuestra = 0.0;
              ++nmuestra;
              m.FFT();
              // The first interval starts from the constructor's 0, not from the signal.
              // A sample mean misplaces the jump between two pulses by up to one sample
              // interval: an error of up to jump / N.
              if (++medidas > 1) {
                EXPECT_NEAR(m.VALORMEDIO(), esperado, salto / t.n + 0.1)
                    << "alpha " << alpha << ", N " << t.n << ", interval " << medidas;
              }
              m.RETROCESOBARRIDO(ventana);
            } else {
              tmuestra = tiempo - nmuestra * PERIODO / 6.0;
            }
            m.TIC(tmuestra, x);
          },
          [&] {
            tmuestra = 0.0;
            nmuestra = 0;
          });
      EXPECT_GE(medidas, 15);
    }
  }
}

TEST(TmemoriaAnalisis, PotenciaDeArmonicas) {
  // x = 2 + 3 cos(wt) + 4 sin(2wt) over one period of 16 samples.
  TMEMORIA m(0.25, 16, 0, 0);
  for (int32_t k = 1; k <= 16; ++k) {
    const double a = 2 * PI * (k - 1) / 16.0;
    m.PON_E(k, 2 + 3 * std::cos(a) + 4 * std::sin(2 * a));
  }
  m.FFT();
  EXPECT_NEAR(m.VALORMEDIO(), 2.0, 1e-14);
  EXPECT_NEAR(m.POTENCIAARMONICA(0), 4.0, 1e-13);
  EXPECT_NEAR(m.POTENCIAARMONICA(1), 4.5, 1e-13);
  EXPECT_NEAR(m.POTENCIAARMONICA(2), 8.0, 1e-13);
  EXPECT_NEAR(m.POTENCIAARMONICA(3), 0.0, 1e-13);
  EXPECT_NEAR(m.POTENCIAARMONICA(8), 0.0, 1e-13);  // N div 2 is accepted
}

// The fatal path prints on the console and reads one line: in the child, the console goes
// to standard error (where the death test looks) and the input is empty.
void potencia_fuera_de_rango(int32_t an) {
  TMEMORIA m(0.25, 16, 0, 0);
  m.FFT();
  std::cout.rdbuf(std::cerr.rdbuf());
  static std::istringstream vacia;
  std::cin.rdbuf(vacia.rdbuf());
  m.POTENCIAARMONICA(an);
}

TEST(TmemoriaAnalisisDeathTest, ArmonicaFueraDeRango) {
  EXPECT_EXIT(potencia_fuera_de_rango(9), ::testing::ExitedWithCode(1),
              "indice de arm\xA0nica fuera de rango");
  EXPECT_EXIT(potencia_fuera_de_rango(-1), ::testing::ExitedWithCode(1),
              "indice de arm\xA0nica fuera de rango");
}

// Reads the little-endian stream back field by field.
struct Lector {
  std::string bytes;
  size_t pos = 0;
  uint64_t entero(int n) {
    uint64_t v = 0;
    for (int b = n - 1; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(bytes.at(pos + b));
    pos += n;
    return v;
  }
  double real() { return std::bit_cast<double>(entero(8)); }
};

TEST(TmemoriaFlujo, VectorDeTresElementosOcupa28Bytes) {
  matreal::TVECTR v(3);
  std::ostringstream s;
  v.STORE(s);
  EXPECT_EQ(s.str().size(), 28u);
}

TEST(TmemoriaFlujo, DisposicionDeLosCamposYRecargaDeCoeficientes) {
  TMEMORIA m(0.25, 6, 0, 1.5);
  m.TIC(0.9, 3.0);
  {
    std::ostringstream s;
    m.STORE(s);
    // No FFT yet: the vector, six fields and the flag 0.
    EXPECT_EQ(s.str().size(), 4u + 6 * 8 + 4 * 8 + 4 + 8 + 1);
    EXPECT_EQ(s.str().back(), '\0');
  }
  m.FFT();
  std::ostringstream s;
  m.STORE(s);
  Lector r{s.str()};
  ASSERT_EQ(r.bytes.size(), 4u + 6 * 8 + 4 * 8 + 4 + 8 + 1 + 8 + 2 * 3 * 8);
  EXPECT_EQ(r.entero(4), 6u);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(r.real(), m.E(k)) << "element " << k;
  EXPECT_EQ(r.real(), m.T0);
  EXPECT_EQ(r.real(), m.X0);
  EXPECT_EQ(r.real(), 0.25);
  EXPECT_EQ(r.real(), m.TS);
  EXPECT_EQ(r.entero(4), static_cast<uint64_t>(m.IS_));
  EXPECT_EQ(r.real(), 1.5);  // LONGBARRIDO = 6 * 0.25
  EXPECT_EQ(r.entero(1), 1u);
  const size_t coeficientes = r.pos;
  EXPECT_EQ(r.real(), m.A0);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(r.real(), m.AC[k]);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(r.real(), m.BC[k]);

  // SF_LOAD reads the coefficient group back into another memory of the same length.
  TMEMORIA otra(0.25, 6, 0, 0);
  std::istringstream entrada(r.bytes.substr(coeficientes));
  otra.SF_LOAD(entrada);
  EXPECT_TRUE(otra.SF_INICIALIZADA);
  EXPECT_EQ(otra.A0, m.A0);
  EXPECT_EQ(otra.AC, m.AC);
  EXPECT_EQ(otra.BC, m.BC);
  std::ostringstream de_nuevo;
  otra.SF_STORE(de_nuevo);
  EXPECT_EQ(de_nuevo.str(), r.bytes.substr(coeficientes));
}

TEST(TmemoriaVentana, FijarVentanaDeTiempo) {
  TMEMORIA m(0.25, 4, 0, 0);
  m.TIC(0.3, 3.0);
  m.FIJARVENTANADETIEMPO(1.0, 3.0);
  EXPECT_EQ(m.DT, 0.5);
  EXPECT_EQ(m.LONGBARRIDO, 2.0);
  EXPECT_EQ(m.TS, 1.0);
  EXPECT_EQ(m.IS_, 1);
  m.TIC(1.0, 5.0);
  EXPECT_NEAR(m.E(1), 5.0, 1e-12);
  m.TIC(2.6, 8.2);
  EXPECT_NEAR(m.E(2), 6.0, 1e-12);
  EXPECT_NEAR(m.E(3), 7.0, 1e-12);
  EXPECT_NEAR(m.E(4), 8.0, 1e-12);
  m.FIJARVENTANADETIEMPO(3.0, 3.0);  // empty window: no change
  EXPECT_EQ(m.DT, 0.5);
}

TEST(TmemoriaVida, FreeConYSinCoeficientes) {
  TMEMORIA* a = TMEMORIA::CREATE_INIT(0.25, 8, 0, 0);
  a->FREE();
  TMEMORIA* b = TMEMORIA::CREATE_INIT(0.25, 8, 0, 0);
  b->FFT();
  EXPECT_TRUE(b->SF_INICIALIZADA);
  EXPECT_EQ(b->AC.size(), 5u);
  b->FREE();  // the sanitizer build checks that nothing leaks or is freed twice
}

}  // namespace
