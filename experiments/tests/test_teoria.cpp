// test_teoria - theory beside the measurement and the named CSV columns: the formula
// column of a headless run (--theory) against closed forms computed here, the measured
// read-outs against the same forms within what each unit's device drops explain, the
// T window's restore of the screen, and the CSV of U_ZARVEL31 and U_2_DIODOS in physical
// units (lane offsets removed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "experiments/ch1_2/u_2_diodos.h"
#include "experiments/ch3/u_zarvel31.h"
#include "experiments/ch3/u_zarvel33.h"
#include "experiments/ch3/u_zarvel36.h"
#include "experiments/ch3/u_zarvel3b.h"
#include "experiments/common/registro.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/ch5/u_zarvel51.h"
#include "experiments/tests/test_ch4_lote.h"
#include "experiments/tests/test_teoria_comun.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"

namespace {

using teoria_comun::correr_con_teoria;
using teoria_comun::campos;
using teoria_comun::cabecera;

using namespace ch3_lote;

struct Caso {
  const char* nombre;
  const char* unidad;
  protocolo::RunProc run;
  std::vector<std::pair<std::string, double>> sets;
  const char* etiqueta;
  double teoria;      // closed form of the read-out at the settings
  double caida;       // what the unit's devices take from it
  double tolerancia;  // measured = theory - caida within this
};

double grados(double x) { return x * 180.0 / PI; }

// The rectifier with commutation, 1 A load: the overlap and 514.4 cos(alpha) - 3 W L I / pi.
double ud_con_conmutacion(double alpha, double l_mh) {
  return ud_continua(alpha) - 3.0 * ch4_lote::W * l_mh / 1000.0 / PI;
}

// Theory against the test's closed forms; measurement within the unit's drops:
// 31 a 10 A source through 1 mV shunts, the 128-point window's error; 33 a 56 ohm load
// the same; 3B one diode (0.7 V and 1 mohm at 10 A) always in the path, 1024 points;
// 36 the firing angle is the arc-cosine itself (no device in it); 4_RECTI two conducting
// thyristors (1 V + 0.1 ohm at 1 A each) and the shunt take 2.2 V from the mean, within
// 1 %, and the overlap is the closed form within its display resolution; 51 computes its
// powers from the ideal bridge (no device): within 0.01.
const double S51 = 3.0 * std::sqrt(2.0) / PI * 380.0;
const Caso CASOS[] = {
    {"z31_a30", "U_ZARVEL31", U_ZARVEL31::RUN_ZARVEL31, {{"ALPHA", 30.0}}, "Ud", ud_continua(30.0), 0.0,
     error_de_muestreo(128) + 0.5},
    {"z31_a150", "U_ZARVEL31", U_ZARVEL31::RUN_ZARVEL31, {{"ALPHA", 150.0}}, "Ud", ud_continua(150.0), 0.0,
     error_de_muestreo(128) + 0.5},
    {"z33_a45", "U_ZARVEL33", U_ZARVEL33::RUN_ZARVEL33, {{"ALPHA", 45.0}}, "Ud", ud_cortada(45.0), 0.0,
     error_de_muestreo(128) + 0.5},
    {"z33_a90", "U_ZARVEL33", U_ZARVEL33::RUN_ZARVEL33, {{"ALPHA", 90.0}}, "Ud", ud_cortada(90.0), 0.0,
     error_de_muestreo(128) + 0.5},
    {"z3b_a60", "U_ZARVEL3B", U_ZARVEL3B::RUN_ZARVEL3B, {{"ALPHA", 60.0}}, "<uD>", ud_mixto(60.0), 0.71,
     error_de_muestreo(1024) + 0.3},
    {"z3b_a150", "U_ZARVEL3B", U_ZARVEL3B::RUN_ZARVEL3B, {{"ALPHA", 150.0}}, "<uD>", ud_mixto(150.0), 0.71,
     error_de_muestreo(1024) + 0.3},
    {"z36_u300", "U_ZARVEL36", U_ZARVEL36::RUN_ZARVEL36, {{"UREF", 300.0}}, "Disparo", grados(std::acos(0.3)), 0.0,
     0.05},
    {"z36_um600", "U_ZARVEL36", U_ZARVEL36::RUN_ZARVEL36, {{"UREF", -600.0}}, "Disparo", grados(std::acos(-0.6)),
     0.0, 0.05},
    {"recti_u_a30_l30", "U_4_RECTI", U_4_RECTI::RUN_4_RECTI, {{"ALPHA", 30.0}, {"L_CONMU", 30.0}}, "u",
     ch4_lote::solapamiento(30.0, 0.03, 1.0, VPICO), 0.0, 0.05},
    {"recti_ud_a30_l30", "U_4_RECTI", U_4_RECTI::RUN_4_RECTI, {{"ALPHA", 30.0}, {"L_CONMU", 30.0}}, "Ud_med.",
     ud_con_conmutacion(30.0, 30.0), 2.2, 0.01 * ud_con_conmutacion(30.0, 30.0)},
    {"recti_ud_a0_l100", "U_4_RECTI", U_4_RECTI::RUN_4_RECTI, {{"ALPHA", 0.0}, {"L_CONMU", 100.0}}, "Ud_med.",
     ud_con_conmutacion(0.0, 100.0), 2.2, 0.01 * ud_con_conmutacion(0.0, 100.0)},
    {"z51_p_a60", "U_ZARVEL51", U_ZARVEL51::RUN_ZARVEL51, {{"ALPHA", 60.0}}, "P(1)", S51 * std::cos(rad(60.0)), 0.0,
     0.01},
    {"z51_q_a120", "U_ZARVEL51", U_ZARVEL51::RUN_ZARVEL51, {{"ALPHA", 120.0}}, "Q(1)", S51 * std::sin(rad(120.0)),
     0.0, 0.01},
};

class Teoria : public testing::TestWithParam<Caso> {};

TEST_P(Teoria, ColumnaDeLaFormulaYMedicion) {
  const Caso& c = GetParam();
  const std::string salida = correr_con_teoria(c.unidad, c.run, c.sets);
  const double esperado = c.teoria;
  const protocolo::Teoria* t = protocolo::TEORIA_DE(c.etiqueta);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->valor(), esperado, 1e-9 * (1.0 + std::fabs(esperado)));
  const std::vector<std::string> f = campos(salida, c.etiqueta);
  ASSERT_EQ(f.size(), 4u) << salida;
  // The column shows the value with the read-out's decimals: within half a unit of the last.
  EXPECT_NEAR(std::stod(f[3]), esperado, 0.5 + 1e-9);
  EXPECT_NEAR(lectura(c.etiqueta), esperado - c.caida, c.tolerancia);
  // Only the lines with a formula have the fourth column.
  for (const auto& l : protocolo::LECTURAS()) {
    if (protocolo::TEORIA_DE(l.etiqueta) == nullptr) {
      EXPECT_EQ(campos(salida, l.etiqueta).size(), 3u) << l.etiqueta;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Unidades, Teoria, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Two stand-in units with no engine: one registers nothing, the other one formula beside
// a measured quantity that is no panel read-out.
void unidad_sin_formula() {}
double medida_propia = 0.0;
void unidad_con_medida_propia() {
  protocolo::TEORIA_MEDIDA("I5/I1", "1/5", [] { return 0.2; }, [] { return medida_propia; }, "p.u.", 3);
}

// A unit that registers no formula says so in one line.
TEST(Teoria, UnaUnidadSinFormulaLoDice) {
  const std::string salida = correr_con_teoria("U_PRUEBA", unidad_sin_formula, {});
  EXPECT_TRUE(protocolo::TEORIAS().empty());
  EXPECT_EQ(salida, "U_PRUEBA: no read-out of this simulation has a closed form\n");
}

// A measured quantity of the unit's own: a line after the read-outs with only --theory,
// and a pair of lines in the T window, rounded to its decimals.
TEST(Teoria, MedidaPropiaEnLineaYVentana) {
  medida_propia = 0.1987;
  EXPECT_EQ(correr_con_teoria("U_PRUEBA", unidad_con_medida_propia, {}), "I5/I1\t0.199\tp.u.\t0.200\n");
  const std::vector<std::string> lineas = protocolo::LINEAS_DE_TEORIA();
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(lineas[1], "I5/I1 = 1/5");
  EXPECT_EQ(lineas[2], "   teor\xa1" "a 0.200 p.u.   medido 0.199 p.u.");
  simul4::reset_engine();
  cli::Opciones o;
  o.unidad = "U_PRUEBA";
  o.headless = true;
  o.barridos = 1;
  std::ostringstream sin_teoria;
  arranque::EJECUTAR_SIN_VENTANA({"U_PRUEBA", 3, "", "", 0, 0, 0, unidad_con_medida_propia}, o, sin_teoria);
  EXPECT_EQ(sin_teoria.str(), "");
}

// The T window lists every formula with its value and the measured one, and gives back
// the screen pixel for pixel when a key closes it.
TEST(Teoria, VentanaTRestauraLaPantalla) {
  correr(U_ZARVEL31::RUN_ZARVEL31, 1, {{"ALPHA", 60.0}});
  const std::vector<std::string> lineas = protocolo::LINEAS_DE_TEORIA();
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(lineas[1].rfind("Ud = ", 0), 0u);
  const std::string valores = "   teor\xa1" "a " + std::to_string(std::lround(ud_continua(60.0))) + " V   medido " +
                              std::to_string(std::lround(lectura("Ud"))) + " V";
  EXPECT_EQ(lineas[2], valores);
  ASSERT_NE(ucntrl::MOSTRAR_TEORIA, nullptr);
  const std::vector<uint8_t> antes = gfx::framebuffer();
  std::vector<uint8_t> abierta;
  gfx::headless::set_poll_hook([&abierta] {
    if (abierta.empty()) {
      abierta = gfx::framebuffer();
      gfx::headless::push_key('x');
    }
  });
  const uint32_t ventanas = DIBUS::ventanas_abiertas();
  ucntrl::MOSTRAR_TEORIA();
  gfx::headless::set_poll_hook({});
  EXPECT_EQ(DIBUS::ventanas_abiertas(), ventanas + 1);
  ASSERT_FALSE(abierta.empty());
  EXPECT_NE(abierta, antes);  // the window was drawn
  EXPECT_EQ(gfx::framebuffer(), antes);
}

// ---------------------------------------------------------------- CSV
// Every row of the sweep: each valve current lies between 0 and the load current and the
// valves of a group carry the load current together; outside a commutation (a step or
// two where two valves share it, at most 1 % of the rows) each reads 0 or the load
// current, within the shunts' and the off-state resistances' share.
void comprobar_valvulas(const Trazas& tr, const std::vector<std::string>& superiores,
                        const std::vector<std::string>& inferiores, double carga, const std::string& primera) {
  int filas = 0, compartidas = 0;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (std::isnan(tr.col.at(primera)[i])) continue;
    ++filas;
    bool compartida = false;
    for (const auto* grupo : {&superiores, &inferiores}) {
      double suma = 0.0;
      for (const std::string& v : *grupo) {
        const double x = tr.col.at(v)[i];
        EXPECT_TRUE(x > -0.01 * carga && x < 1.01 * carga) << v << " " << x;
        compartida = compartida || (std::fabs(x) > 0.01 * carga && std::fabs(x - carga) > 0.01 * carga);
        suma += x;
      }
      EXPECT_NEAR(suma, carga, 0.01 * carga) << "t " << tr.t[i];
    }
    compartidas += compartida;
  }
  EXPECT_GT(filas, 100);
  EXPECT_LE(compartidas, filas / 100);
}

TEST(Csv, Zarvel31NombresUnidadesYCorrientesDeTiristores) {
  const std::string csv = archivo_temporal("31.csv");
  correr(U_ZARVEL31::RUN_ZARVEL31, 1, {{"ALPHA", 30.0}}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uP [V],uN [V],uR [V],uS [V],uT [V],uRS [V],uST [V],uTR [V],uSR [V],uTS [V],uRT [V],"
            "uD [V],iT1 [A],iT2 [A],iT3 [A],iT4 [A],iT5 [A],iT6 [A],iR [A],uR_ref [V],iR1 [A]");
  const Trazas tr = leer_trazas(csv);
  comprobar_valvulas(tr, {"iT1 [A]", "iT3 [A]", "iT5 [A]"}, {"iT2 [A]", "iT4 [A]", "iT6 [A]"}, 10.0, "uD [V]");
  // Physical units: uD is the difference of the group voltages, uR_ref (drawn at 0.04) is
  // uR, iR = iT1 - iT4, and uR swings over the phase peak.
  double pico = 0.0;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (std::isnan(tr.col.at("uD [V]")[i])) continue;
    pico = std::max(pico, std::fabs(tr.col.at("uR [V]")[i]));
    EXPECT_NEAR(tr.col.at("uR_ref [V]")[i], tr.col.at("uR [V]")[i], 1e-6);
    EXPECT_NEAR(tr.col.at("uD [V]")[i], tr.col.at("uP [V]")[i] - tr.col.at("uN [V]")[i], 0.5);
    EXPECT_NEAR(tr.col.at("iR [A]")[i], tr.col.at("iT1 [A]")[i] - tr.col.at("iT4 [A]")[i], 0.01);
  }
  EXPECT_NEAR(pico, VPICO, 1.0);
}

TEST(Csv, DosDiodosNombresUnidadesYCorrientesDeDiodos) {
  const std::string csv = archivo_temporal("2d.csv");
  correr(U_2_DIODOS::RUN_2_DIODOS, 1, {}, "", csv);
  EXPECT_EQ(cabecera(csv),
            "time_s,angle_deg,uD [V],uR [V],uS [V],uT [V],id [A],iR [A],iD1 [A],iD2 [A],iD3 [A],iD4 [A],iD5 [A],"
            "iD6 [A],uD1 [V]");
  const Trazas tr = leer_trazas(csv);
  // D1, D3, D5 join the phases to the positive output; the load draws 1 A.
  comprobar_valvulas(tr, {"iD1 [A]", "iD3 [A]", "iD5 [A]"}, {"iD2 [A]", "iD4 [A]", "iD6 [A]"}, 1.0, "uD [V]");
  for (size_t i = 0; i < tr.t.size(); ++i) {
    if (std::isnan(tr.col.at("uD [V]")[i])) continue;
    EXPECT_NEAR(tr.col.at("id [A]")[i], 1.0, 0.01);
    EXPECT_NEAR(tr.col.at("iR [A]")[i], tr.col.at("iD1 [A]")[i] - tr.col.at("iD4 [A]")[i], 0.01);
  }
}

}  // namespace
