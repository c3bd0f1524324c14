// test_ch6_pantalla - what the 12-pulse units draw, read off the headless picture: the
// dimension lines stand on the events they mark, the axis labels state the scale drawn,
// "A" is the delta-fed bridge, a spectrum's scale label is replaced, not overprinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "experiments/ch6/puente12.h"
#include "experiments/ch6/u_6_fase12.h"
#include "experiments/ch6/u_6_p12_i.h"
#include "experiments/ch6/u_6_p12_v.h"
#include "experiments/ch6/u_6_pul12.h"
#include "experiments/ch6/u_6_pul12_c.h"
#include "experiments/tests/test_ch4_lote.h"
#include "experiments/tests/test_ch6_lote.h"
#include "scope/traxp.h"

namespace {

using namespace ch4_lote;

// Columns of frame k where a white vertical run of at least 12 pixels stands inside the
// plot area (the end marks of the dimension lines; arrowheads are 3 pixels tall at most,
// the labels' glyphs under 12), adjacent columns taken as one.
std::vector<int> marcas_verticales(int32_t k) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  std::vector<int> columnas;
  for (int x = c.XP1 + 1; x < c.XP2; ++x) {
    int corrida = 0, mayor = 0;
    for (int y = c.YP1 + 1; y < c.YP2; ++y) {
      corrida = pixel(x, y) == 15 ? corrida + 1 : 0;
      if (corrida > mayor) mayor = corrida;
    }
    if (mayor < 12) continue;
    if (!columnas.empty() && x - columnas.back() <= 1) {
      columnas.back() = x;
      continue;
    }
    columnas.push_back(x);
  }
  return columnas;
}

struct Cotas {
  const char* nombre;
  protocolo::RunProc run;
  int32_t marco;
  double alpha;
  std::vector<double> angulos;  // the events whose end marks reach into the frame
  bool cabe_en_640x480;         // the panel's rows fit 480 lines
};

// The firing delay from 30 degrees (180 in P12_I) to 30 + alpha; in FASE12 the 60 degrees
// after it end at 90 + alpha + 1; in the six-frame screen the delay ends a degree early.
const Cotas COTAS[] = {
    {"P12_I", U_6_P12_I::RUN_6_P12_I, 0, 15.0, {180.0, 195.0}, true},
    {"P12_V", U_6_P12_V::RUN_6_P12_V, 0, 30.0, {30.0, 60.0}, false},
    {"FASE12", U_6_FASE12::RUN_6_FASE12, 0, 15.0, {30.0, 45.0, 106.0}, true},
    {"PUL12", U_6_PUL12::RUN_6_PUL12, 3, 15.0, {30.0, 44.0}, false},
    {"PUL12_C", U_6_PUL12_C::RUN_6_PUL12_C, 3, 30.0, {30.0, 59.0}, false},
};

// (case, the canvas: the smaller one or 800x600)
class CotasEnSusEventos : public testing::TestWithParam<std::tuple<size_t, bool>> {};

// Every end mark within 2 pixels of the column of its event's angle, and no other.
TEST_P(CotasEnSusEventos, MarcasEnLasColumnasDeLosAngulos) {
  const auto [indice, grande] = GetParam();
  const Cotas& c = COTAS[indice];
  const auto lienzo = lienzo_de(c.cabe_en_640x480, grande);
  correr_hasta(c.run, 2, lienzo.first, lienzo.second, {{"ALPHA", c.alpha}});
  ASSERT_TRUE(ucntrl::PANEL_CABE());
  const std::vector<int> marcas = marcas_verticales(c.marco);
  for (double a : c.angulos) {
    const int x = columna_de(c.marco, a);
    bool hallada = false;
    for (int m : marcas) hallada = hallada || std::abs(m - x) <= 2;
    EXPECT_TRUE(hallada) << c.nombre << ": no mark at " << a << " degrees (column " << x << ")";
  }
  for (int m : marcas) {
    bool esperada = false;
    for (double a : c.angulos) esperada = esperada || std::abs(m - columna_de(c.marco, a)) <= 2;
    EXPECT_TRUE(esperada) << c.nombre << ": a mark at column " << m;
  }
}

std::string nombre_del_caso(const testing::TestParamInfo<std::tuple<size_t, bool>>& i) {
  const Cotas& c = COTAS[std::get<0>(i.param)];
  return con_lienzo(c.nombre, lienzo_de(c.cabe_en_640x480, std::get<1>(i.param)));
}

INSTANTIATE_TEST_SUITE_P(Unidades, CotasEnSusEventos,
                         testing::Combine(testing::Range<size_t>(0, std::size(COTAS)), testing::Bool()),
                         nombre_del_caso);

// The units whose panel needs more than 480 lines are refused at 640x480.
TEST(Ch6Lienzos, LasQueNoCabenSeRechazanA640x480) {
  for (const Cotas& c : COTAS) {
    SCOPED_TRACE(c.nombre);
    if (!c.cabe_en_640x480) rechazada_en_640x480(c.run);
  }
}

// The output frames' labels: the number of volts per division they state is the
// division of the grid the output voltage (drawn as it is) is plotted on, 12 divisions.
TEST(Ch6Rotulos, LaEscalaDelRotuloEsLaDeLaGrilla) {
  const struct {
    protocolo::RunProc run;
    int32_t marco;
    const char* rotulo;
  } casos[] = {{U_6_P12_V::RUN_6_P12_V, 0, U_6_P12_V::ROTULO_Y_SALIDA},
               {U_6_FASE12::RUN_6_FASE12, 0, U_6_FASE12::ROTULO_Y_SALIDA},
               {U_6_PUL12::RUN_6_PUL12, 3, puente12::ROTULO_Y_UD},
               {U_6_PUL12_C::RUN_6_PUL12_C, 3, puente12::ROTULO_Y_UD}};
  for (const auto& c : casos) {
    ch3_lote::correr(c.run, 1);
    const traxp::CUADRO& m = traxp::CANAL[c.marco];
    const double por_division = (m.Y2 - m.Y1) / 12.0;
    EXPECT_EQ(std::atof(c.rotulo), por_division) << c.rotulo;
    const std::string r = c.rotulo;
    EXPECT_EQ(r.find(" V"), r.find_first_not_of("0123456789")) << r;  // the number, then its volts
    EXPECT_NE(r.find("/D"), std::string::npos) << r;
  }
}

// The six-frame input frame holds two scales, each stated beside its traces: a peak read
// off the grid with its label's volts per division is the voltage drawn, the star phase
// peak 311 V (red uR, about 0) and the line peak 538.7 V (yellow U_uv, about -600).
TEST(Ch6Rotulos, LasTensionesDeEntradaSeLeenEnLaGrilla) {
  correr_hasta(U_6_PUL12::RUN_6_PUL12, 2, 800, 600);
  const traxp::CUADRO& m = traxp::CANAL[0];
  const double px_por_division = (m.YP2 - m.YP1) / 12.0;
  const auto cresta = [&](int color, double centro) {
    int arriba = m.YP2;
    for (int y = m.YP1 + 1; y < fila_de(0, centro); ++y)
      if (contar_color(m.XP1 + 1, y, m.XP2 - 1, y, color) > 0) arriba = std::min(arriba, y);
    return (fila_de(0, centro) - arriba) / px_por_division;  // divisions above the centre
  };
  const double fases = cresta(traxp::ROJO, 0.0) * std::atof(puente12::ROTULO_Y_FASES);
  const double lineas = cresta(traxp::AMARILLO, -600.0) * std::atof(puente12::ROTULO_Y_LINEAS);
  EXPECT_NEAR(fases, 311.0, 0.05 * 311.0);
  EXPECT_NEAR(lineas, VLINEA, 0.05 * VLINEA);
}

// FASE12's green "Salida A" (udA) is the delta-fed bridge, as in the chapter's other
// units and in its diagram "Convertidor A"; brown "Salida B" the star-fed one. Without
// series inductance a bridge's output is, from each firing at c + alpha to the next, the
// line voltage that peaks at c + 30 (c a natural commutation point): the delta's line
// voltages (RF = sin(wt)) peak at 90 + 60 m, so c = 60 m; the star's at 60 + 60 m, so
// c = 30 + 60 m. Less two thyristors at 1 A.
double salida_puente(double grados, double alpha, double c0) {
  const double desde = std::fmod(grados - c0 - alpha + 720.0, 60.0);
  return VLINEA * std::cos(rad(desde + alpha - 30.0)) - ch6_lote::caida_tiristores(1.0);
}

TEST(Ch6Fase12, SalidaAEsElPuenteDelTriangulo) {
  const std::string csv = ch3_lote::archivo_temporal("fase12.csv");
  ch3_lote::correr(U_6_FASE12::RUN_6_FASE12, 2, {{"ALPHA", 30.0}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  double error_a = 0.0, error_b = 0.0, cruzado = 0.0;
  int n = 0;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    const double g = tr.t[i] * 18000.0;
    if (g < 0.0 || g > 360.0 || std::isnan(tr.col.at("udA [V]")[i])) continue;
    // Clear of the firings, where a step may fall on either side of the jump.
    const double fase_a = std::fmod(g - 30.0 + 720.0, 60.0), fase_b = std::fmod(g - 60.0 + 720.0, 60.0);
    if (fase_a < 1.0 || fase_a > 59.0 || fase_b < 1.0 || fase_b > 59.0) continue;
    error_a = std::max(error_a, std::fabs(tr.col.at("udA [V]")[i] - salida_puente(g, 30.0, 0.0)));
    error_b = std::max(error_b, std::fabs(tr.col.at("udB [V]")[i] - salida_puente(g, 30.0, 30.0)));
    cruzado = std::max(cruzado, std::fabs(tr.col.at("udA [V]")[i] - salida_puente(g, 30.0, 30.0)));
    ++n;
  }
  ASSERT_GT(n, 500);
  EXPECT_LT(error_a, 5.0);
  EXPECT_LT(error_b, 5.0);
  EXPECT_GT(cruzado, 100.0);
}

// The left margin of frame k (the Y label's place), as palette indices.
std::vector<int> margen_izquierdo(int32_t k) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  std::vector<int> p;
  for (int y = c.YFP1; y <= c.YFP2; ++y)
    for (int x = c.XFP1 + 1; x <= c.XP1 - 2; ++x) p.push_back(pixel(x, y));
  return p;
}

// After alpha goes from 15 to 60 the spectrum's scale label is the one a run at 60 shows
// from the start: the old label does not stay under the new one (and they differ).
TEST(Ch6Espectro, UnSoloRotuloDeEscalaTrasCambiarAlpha) {
  ch3_lote::correr(U_6_PUL12::RUN_6_PUL12, 4, {{"ALPHA", 15.0}});
  const std::vector<int> a15 = margen_izquierdo(5);
  ch3_lote::correr(U_6_PUL12::RUN_6_PUL12, 4, {{"ALPHA", 60.0}});
  const std::vector<int> a60 = margen_izquierdo(5);
  ASSERT_NE(a15, a60) << "the two angles should show different scales";
  protocolo::LOTE().entre_barridos = [](int n) {
    if (n == 2) protocolo::FIJAR("ALPHA", 60.0);
  };
  ch3_lote::correr(U_6_PUL12::RUN_6_PUL12, 4, {{"ALPHA", 15.0}});
  protocolo::LOTE().entre_barridos = nullptr;
  EXPECT_EQ(margen_izquierdo(5), a60);
}

}  // namespace
