// test_paso_exacto - the engine's stepping seen through the units: read-outs that no
// longer wander from sweep to sweep, a regulated link that settles, no ringing after a
// commutation while the commutation keeps the length the overlap formula gives, and the
// number of accepted steps per period near the plain count of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch1_2/u_2_diodos.h"
#include "experiments/ch1_2/u_zarvel11.h"
#include "experiments/ch3/u_zarvel35.h"
#include "experiments/ch3/u_zarvel39.h"
#include "experiments/ch4/u_4_hvdc.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/common/protocolo.h"
#include "experiments/tests/test_ch4_lote.h"

namespace {

using namespace ch4_lote;

// ---------------------------------------------------------------- sweep to sweep
struct Punto {
  double alpha, l_mh;
};
void PrintTo(const Punto& p, std::ostream* os) { *os << p.alpha << " deg " << p.l_mh << " mH"; }

class Estable : public testing::TestWithParam<Punto> {};

// The mean output of the rectifier read after 6, 7, ... 15 sweeps: with the firing at the
// gate's instant the steady state repeats itself, within 0.05 V.
TEST_P(Estable, UdMedioIgualEnDiezBarridosSeguidos) {
  const Punto p = GetParam();
  std::vector<double> ud;
  for (int barridos = 6; barridos <= 15; ++barridos) {
    correr(U_4_RECTI::RUN_4_RECTI, barridos, {{"ALPHA", p.alpha}, {"L_CONMU", p.l_mh}});
    ud.push_back(lectura("Ud_med."));
  }
  const auto [menor, mayor] = std::minmax_element(ud.begin(), ud.end());
  EXPECT_LE(*mayor - *menor, 0.05) << "from " << *menor << " to " << *mayor;
}

INSTANTIATE_TEST_SUITE_P(Puntos, Estable,
                         testing::Values(Punto{44.0, 50.0}, Punto{30.0, 10.0}, Punto{60.0, 1.0}, Punto{75.0, 100.0},
                                         Punto{0.0, 30.0}));

// ---------------------------------------------------------------- HVDC after --settle
struct Registro {
  std::vector<double> id, alpha;
  double t_anterior = 0.0;
};
Registro registro;

// After every step: at each wrap of time (a sweep's end), once the settle run is over,
// the regulated window mean of the link current and the firing angle of bridge A.
bool anotar_barrido() {
  const double t = variable::T;
  if (t < registro.t_anterior && protocolo::BARRIDOS_ESTABILIZANDO() > 0) {
    registro.id.push_back(U_4_HVDC::INTEN_MED);
    registro.alpha.push_back(U_4_HVDC::ALPHAA);
  }
  registro.t_anterior = t;
  return false;
}

TEST(HvdcEstabilizado, CorrienteYAlphaQuietosDoscientosBarridos) {
  registro = Registro{};
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, ANCHO, ALTO});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = 200;
  l.estabilizar = true;
  l.sets = {};
  l.png.clear();
  l.csv.clear();
  protocolo::OLVIDAR_TEORIA_Y_CANALES();
  simul4::set_stop_predicate(anotar_barrido);
  U_4_HVDC::RUN_4_HVDC();
  l.estabilizar = false;
  ASSERT_GE(registro.id.size(), 199u);
  const auto [imin, imax] = std::minmax_element(registro.id.begin(), registro.id.end());
  const auto [amin, amax] = std::minmax_element(registro.alpha.begin(), registro.alpha.end());
  EXPECT_LE(*imax - *imin, 0.01) << *imin << " to " << *imax << " A";
  EXPECT_LE(*amax - *amin, 0.02) << *amin << " to " << *amax << " deg";
  // The current at its setting: the regulator's integral action leaves no offset.
  EXPECT_NEAR(*imin, U_4_HVDC::ID, 0.01);
  EXPECT_NEAR(*imax, U_4_HVDC::ID, 0.01);
}

// ---------------------------------------------------------------- no ringing
// Three step-to-step differences in a row with alternating signs, all above 5 V: the
// pattern of a trapezoidal ringing (a commutation notch, even one shorter than a step,
// goes down once and up once, with the notch's own points between).
int oscilaciones(const Trazas& tr) {
  const auto f = tr.filas_del_barrido();
  const std::vector<double>& u = tr.col.at(Trazas::UD);
  int n = 0;
  for (size_t k = 3; k < f.size(); ++k) {
    const double d1 = u[f[k - 2]] - u[f[k - 3]], d2 = u[f[k - 1]] - u[f[k - 2]], d3 = u[f[k]] - u[f[k - 1]];
    if (d1 * d2 < 0.0 && d2 * d3 < 0.0 && std::min({std::fabs(d1), std::fabs(d2), std::fabs(d3)}) > 5.0) ++n;
  }
  return n;
}

// The angle (degrees after the sweep's start) at which a rising current column first
// passes `nivel` after angle `desde`, interpolated between the traced points.
double cruce_subiendo(const Trazas& tr, const std::string& canal, double nivel, double desde) {
  const auto f = tr.filas_del_barrido();
  const std::vector<double>& c = tr.col.at(canal);
  for (size_t k = 1; k < f.size(); ++k) {
    const double t0 = tr.t[f[k - 1]], t1 = tr.t[f[k]];
    const double a = c[f[k - 1]], b = c[f[k]];
    if (!(a < nivel && b >= nivel)) continue;
    const double angulo = 18000.0 * (t0 + (t1 - t0) * (nivel - a) / (b - a));
    if (angulo >= desde) return angulo;
  }
  return std::nan("");
}

class SinOscilar : public testing::TestWithParam<double> {};

// U_4_RECTI at 1 mH (1 A load): no ringing of uD; thyristor 1 takes the current over the
// overlap of the closed form, its 10 % to 90 % points where cos(alpha) - cos(alpha + x)
// reaches 0.1 and 0.9 of 2 W L I / (sqrt(3) 311).
TEST_P(SinOscilar, RectificadorUnMilihenrio) {
  const double alpha = GetParam();
  const std::string csv = archivo_temporal("recti.csv");
  correr(U_4_RECTI::RUN_4_RECTI, 2, {{"ALPHA", alpha}, {"L_CONMU", 1.0}}, "", csv);
  const Trazas tr = leer_trazas(csv);
  EXPECT_EQ(oscilaciones(tr), 0);
  const double k = k_conmutacion(0.001, 1.0, VPICO);
  const auto angulo = [&](double p) {
    return std::acos(std::cos(rad(alpha)) - p * k) * 180.0 / PI - alpha;
  };
  const double i10 = cruce_subiendo(tr, "iT1 [A]", 0.1, 0.0);
  const double i90 = cruce_subiendo(tr, "iT1 [A]", 0.9, i10);
  ASSERT_FALSE(std::isnan(i10));
  ASSERT_FALSE(std::isnan(i90));
  // Between traced points 10 us (0.18 degrees) apart the current is interpolated along a
  // chord of the cosine: a thousandth of a degree, plus the leakage's 10 mA.
  EXPECT_NEAR(i90 - i10, angulo(0.9) - angulo(0.1), 0.002 + 0.01 * (angulo(1.0) - angulo(0.0)))
      << "overlap " << angulo(1.0) << " deg";
}

INSTANTIATE_TEST_SUITE_P(Angulos, SinOscilar, testing::Values(0.0, 30.0, 45.0, 60.0, 90.0));

TEST(SinOscilar, InversorUnMilihenrio) {
  const std::string csv = archivo_temporal("modinv.csv");
  correr(U_4_MODINV::RUN_4_MODINV, 2, {{"ALPHA", 126.0}, {"L_CONMU", 1.0}}, "", csv);
  EXPECT_EQ(oscilaciones(leer_trazas(csv)), 0);
}

// ---------------------------------------------------------------- steps per period
struct Unidad {
  const char* nombre;
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
};
void PrintTo(const Unidad& u, std::ostream* os) { *os << u.nombre; }

class PasosPorPeriodo : public testing::TestWithParam<Unidad> {};

// Units whose current stops once or more a period: over three sweeps the accepted steps
// are the window over DTMAX0, plus two for each switching (the cut step accepted in two)
// and a few around the sweeps' ends, well under 5 % more for these switchings.
TEST_P(PasosPorPeriodo, CercaDeLaCuentaLlana) {
  const Unidad& u = GetParam();
  simul4::LIMPIAR_CONTADORES();
  correr(u.run, 3, u.sets);
  const auto& c = simul4::CONTADORES();
  const double llana = (variable::TFINAL - variable::TINICIAL) / variable::DTMAX0;
  const double por_barrido = static_cast<double>(c.aceptados) / 3.0;
  EXPECT_GE(por_barrido, llana);
  EXPECT_LE(por_barrido, llana + 2.0 * c.conmutaciones / 3.0 + 2.0) << c.conmutaciones << " switchings";
  EXPECT_LE(por_barrido, 1.05 * llana);
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, PasosPorPeriodo,
    testing::Values(Unidad{"zarvel35_80_50mH", U_ZARVEL35::RUN_ZARVEL35, {{"ALPHA", 80.0}, {"LCARGA", 50.0}}},
                    Unidad{"zarvel39", U_ZARVEL39::RUN_ZARVEL39, {}},
                    Unidad{"zarvel11", U_ZARVEL11::RUN_ZARVEL11, {}},
                    Unidad{"diodos", U_2_DIODOS::RUN_2_DIODOS, {}}),
    [](const testing::TestParamInfo<Unidad>& i) { return std::string(i.param.nombre); });

}  // namespace
