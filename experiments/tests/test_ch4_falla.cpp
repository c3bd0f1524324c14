// test_ch4_falla - the scripted supply dip of the inverter: the whole script runs to its
// end in a batch run (its note windows closed as a user would), the commutation failure
// shows in the second sweep (thyristor 3 keeps the current that thyristor 5 began to take) and not in the first,
// the regulator holds the current once the user has the controls, and the 32 ms note tells
// what the valves conduct at the step it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch4/u_4_falla.h"
#include "experiments/tests/test_ch4_lote.h"
#include "gfx/graph.h"
#include "experiments/ch4/puente4.h"
#include "panel/dibus.h"

namespace {

using namespace ch4_lote;

size_t contar(int hz, int ms, size_t desde) {
  const auto& b = gfx::beeps();
  return static_cast<size_t>(
      std::count_if(b.begin() + static_cast<long>(desde), b.end(), [&](const gfx::Beep& x) { return x.hz == hz && x.ms == ms; }));
}

// The script's clock counts millisecond boundaries: 0.020 after the first sweep and 0.021
// after each later one (the wrap from 20 to 0 counts); its notes and controls all come
// within three sweeps.
TEST(Falla, GuionCompleto) {
  const size_t beeps0 = gfx::beeps().size();
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  correr(U_4_FALLA::RUN_4_FALLA, 4);
  EXPECT_NEAR(U_4_FALLA::T_ABSOLUTO, 0.020 + 3 * 0.021, 0.0015);
  // Six notes: working, dip, firing angle, failure, short circuit, back to normal; and the
  // return of the supply.
  EXPECT_EQ(DIBUS::ventanas_abiertas() - notas0, 7u);
  EXPECT_EQ(contar(60, 100, beeps0), 6u);
  EXPECT_EQ(contar(600, 100, beeps0), 1u);
  EXPECT_EQ(contar(60, 500, beeps0), 1u);
  ASSERT_TRUE(U_4_FALLA::CONTROLES_CREADOS);
  EXPECT_DOUBLE_EQ(U_4_FALLA::L_CONMU, 0.007);
  EXPECT_DOUBLE_EQ(U_4_FALLA::TENSION, 100.0);
  EXPECT_DOUBLE_EQ(U_4_FALLA::ID, 5.0);
  EXPECT_NEAR(lectura("L_CONMU"), 7.0, 1e-9);
}

// A failed commutation from thyristor 3 to thyristor 5: T5 starts to take the current
// (above 0.5 A) and gives it back to T3 (below 0.05 A again) while T3 still carries the
// load: T3 never blocked.
bool cortocircuito(int barridos) {
  const std::string csv = archivo_temporal("falla" + std::to_string(barridos) + ".csv");
  correr(U_4_FALLA::RUN_4_FALLA, barridos, {}, "", csv);
  const Trazas tr = leer_trazas(csv);
  bool empezada = false;
  for (size_t i = 0; i < tr.t.size(); ++i) {
    const double i3 = tr.col.at("iT3 [A]")[i], i5 = tr.col.at("iT5 [A]")[i];
    if (i3 < 1.0) empezada = false;  // the commutation completed: T3 blocked
    if (i5 > 0.5 && i3 > 1.0) empezada = true;
    if (empezada && i5 < 0.05 && i3 > 5.0) return true;
  }
  return false;
}

TEST(Falla, SinFallaEnElPrimerBarrido) { EXPECT_FALSE(cortocircuito(1)); }

TEST(Falla, FallaEnElSegundoBarrido) { EXPECT_TRUE(cortocircuito(2)); }

// Once the user has the controls the regulator keeps the mean current within its dead
// band of ID / R_CARGA around the reference (and the ripple).
TEST(Falla, CorrienteRegulada) {
  const std::string csv = archivo_temporal("falla_id.csv");
  correr(U_4_FALLA::RUN_4_FALLA, 8, {}, "", csv);
  const Trazas tr = leer_trazas(csv);
  double integral = 0.0;
  for (size_t i = 1; i < tr.t.size(); ++i)
    integral += (tr.col.at("id [A]")[i] + tr.col.at("id [A]")[i - 1]) / 2.0 * (tr.t[i] - tr.t[i - 1]);
  const double id = integral / (tr.t.back() - tr.t.front());
  EXPECT_NEAR(id, 5.0, 5.0 / 10.0 + 0.3);
}

// The picture at both canvases (the smaller is 720x540: the panel's rows need more than
// 480 lines) late in the second sweep (the failure) and in the fourth (the controls
// handed over): no mark in a margin, none running off the frames (the lower "U" end mark
// stops at T6's lane).
class FallaPantalla : public testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(FallaPantalla, CotasDentroDeLosMarcos) {
  const auto [ancho, alto, barrido] = GetParam();
  correr_hasta(U_4_FALLA::RUN_4_FALLA, barrido, ancho, alto);
  ASSERT_TRUE(ucntrl::PANEL_CABE());
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(en_margenes(k, 15), 0) << "frame " << k;
}

INSTANTIATE_TEST_SUITE_P(Lienzos, FallaPantalla,
                         testing::Combine(testing::Values(720), testing::Values(540), testing::Values(2, 4)));
INSTANTIATE_TEST_SUITE_P(Lienzos800, FallaPantalla,
                         testing::Combine(testing::Values(800), testing::Values(600), testing::Values(2, 4)));

TEST(FallaLienzos, RechazadaA640x480) { rechazada_en_640x480(U_4_FALLA::RUN_4_FALLA); }

// ---------------------------------------------------------------- the 32 ms note
// The phase each thyristor joins to its rail, as the bridge is numbered: T1, T3, T5 take
// R, S, T to the positive rail, T4, T6, T2 the negative rail to R, S, T.
constexpr char FASE[] = "RTSRTS";  // thyristors 1..6

std::string texto_de(const U_4_FALLA::Nota& n) { return n[0] + " " + n[1] + " " + n[2] + " " + n[3] + " "; }
bool nombra(const std::string& texto, int32_t K) { return texto.find("tiristor " + std::to_string(K)) != std::string::npos; }
bool contiene(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Every line inside the white of the note's window (200 .. 560 on the 640 layout): the
// text starts 25 pixels right of the window's edge, the white ends 10 pixels before its
// right-hand edge.
void dentro_de_la_ventana(const U_4_FALLA::Nota& n) {
  const int32_t ancho = puente4::Y(560) - 10 - (puente4::Y(200) + 25);
  for (const std::string& linea : n) EXPECT_LE(gfx::TEXTWIDTH(linea), ancho) << linea;
}

// A headless run on a canvas stopped at the step the 32 ms note opens.
void hasta_la_nota(int ancho, int alto) {
  detalle::vueltas = 0;
  simul4::reset_engine();
  simul4::set_stop_predicate([] { return U_4_FALLA::T_ABSOLUTO > 0.032; });
  gfx::configure({gfx::Backend::Headless, ancho, alto});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = 3;
  l.sets = {};
  U_4_FALLA::RUN_4_FALLA();
}

// The note tells what conducts then: at the step it opens, each thyristor it names
// carries the load current and no other one carries any; the output is the line voltage
// it names at the bridge's terminals less two thyristors' drops (or about zero when it
// names a short), with the sign it tells.
class Nota32Ms : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Nota32Ms, LaNotaDe32MsNombraLosTiristoresQueConducen) {
  const uint32_t notas0 = DIBUS::ventanas_abiertas();
  hasta_la_nota(GetParam().first, GetParam().second);
  ASSERT_GT(U_4_FALLA::T_ABSOLUTO, 0.032);
  ASSERT_EQ(DIBUS::ventanas_abiertas() - notas0, 5u);  // the 32 ms note was the last one
  const std::string texto = texto_de(U_4_FALLA::NOTA_MOSTRADA_32_MS);
  const double carga = U_4_FALLA::INTENSIDAD;
  ASSERT_GT(carga, 5.0);
  int32_t superior = 0, inferior = 0;
  for (int32_t K = 1; K <= 6; ++K) {
    const double i = puente4::CORRIENTE(puente4::PLAN, K);
    if (nombra(texto, K)) {
      EXPECT_NEAR(i, carga, 0.05 * carga) << "T" << K;
      (K % 2 == 1 ? superior : inferior) = K;
    } else {
      EXPECT_LT(std::fabs(i), 0.05) << "T" << K;
    }
  }
  ASSERT_NE(superior, 0);
  ASSERT_NE(inferior, 0);
  const double ud = variable::V[puente4::PLAN.positivo] - variable::V[puente4::PLAN.negativo];
  const auto borne = [](int32_t K) {
    return variable::V[puente4::PLAN.borne[std::string("RST").find(FASE[K - 1])]];
  };
  // Two thyristors (1 V + 0.1 ohm) and their two 0.01 ohm sensors.
  const double caidas = 2.0 * (1.0 + 0.11 * carga);
  if (FASE[superior - 1] == FASE[inferior - 1]) {
    EXPECT_TRUE(contiene(texto, "unidos los bornes de la salida")) << texto;
    EXPECT_LT(std::fabs(ud), caidas + 0.5);
  } else {
    EXPECT_TRUE(contiene(texto, std::string("l\xA1nea ") + FASE[superior - 1] + "-" + FASE[inferior - 1])) << texto;
    EXPECT_NEAR(ud, borne(superior) - borne(inferior) - caidas, 0.5);
    EXPECT_TRUE(contiene(texto, ud > 0.0 ? "positiva" : "negativa")) << texto;
  }
  dentro_de_la_ventana(U_4_FALLA::NOTA_MOSTRADA_32_MS);
}

INSTANTIATE_TEST_SUITE_P(Lienzos, Nota32Ms, testing::Values(std::pair{720, 540}, std::pair{800, 600}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& i) {
                           return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

// Every pair of an upper and a lower valve, with either sign of the output and either
// trend of the current: the note names those two thyristors and no other, a short when
// both are on one phase and otherwise the line voltage from the upper one's phase to the
// lower one's; the valve picked in each rail is the one with the largest current (a
// second one of the rail carries part of it); each line fits the window in the font the
// script draws it with.
TEST(Falla, NotaDe32MsDeCadaParDeValvulas) {
  hasta_la_nota(ANCHO, ALTO);
  for (int32_t s : {1, 3, 5})
    for (int32_t k : {4, 6, 2})
      for (double ud : {30.0, -30.0})
        for (bool crece : {true, false}) {
          std::array<double, 6> i{};
          i.fill(0.01);
          i[static_cast<size_t>(s - 1)] = 10.0;
          i[static_cast<size_t>(k - 1)] = 10.0;
          i[static_cast<size_t>((s + 1) % 6)] = 3.0;  // the next upper valve (1 -> 3 -> 5 -> 1)
          i[static_cast<size_t>((k + 1) % 6)] = 3.0;  // the next lower valve (4 -> 6 -> 2 -> 4)
          const U_4_FALLA::Conduccion c = U_4_FALLA::CONDUCCION(i);
          EXPECT_EQ(c.superior, s);
          EXPECT_EQ(c.inferior, k);
          const U_4_FALLA::Nota n = U_4_FALLA::NOTA_32_MS(c, ud, crece);
          const std::string texto = texto_de(n);
          SCOPED_TRACE(texto);
          for (int32_t K = 1; K <= 6; ++K) EXPECT_EQ(nombra(texto, K), K == s || K == k) << "T" << K;
          const bool corto = FASE[s - 1] == FASE[k - 1];
          EXPECT_EQ(contiene(texto, "unidos los bornes de la salida"), corto);
          EXPECT_EQ(contiene(texto, std::string("de la misma fase ") + FASE[s - 1]), corto);
          EXPECT_EQ(contiene(texto, std::string("l\xA1nea ") + FASE[s - 1] + "-" + FASE[k - 1]), !corto);
          EXPECT_EQ(contiene(texto, "positiva"), !corto && ud > 0.0);
          EXPECT_EQ(contiene(texto, "negativa"), !corto && ud < 0.0);
          EXPECT_EQ(contiene(texto, " crece."), crece);
          EXPECT_EQ(contiene(texto, "decrece."), !crece);
          dentro_de_la_ventana(n);
        }
}

}  // namespace
