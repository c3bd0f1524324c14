// Tests of the control panel driven through its poll (UCNTRLPESCA) with scripted mouse
// and keys on the headless kit: stepping, clamping, press-drag-release, routing, read-out
// refresh, variable limits, pause, quit, keyboard focus, and the full panel's layout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "panel/tests/panel_fixture.h"

namespace {

using prueba::Guion;
using prueba::Panel;
using prueba::Rect;
using prueba::contar;
using prueba::pixel;
using prueba::recorte;
using prueba::texto_en;
using prueba::tinta;
using prueba::ya_muestra;

// Counters of procedure-button actions.
int acciones_a = 0;
int acciones_b = 0;
void accion_a() { ++acciones_a; }
void accion_b() { ++acciones_b; }

// Variables bound to controls live as long as the process.
double variable_l = 0.0;
double variable_alpha = 0.0;
double lectura_1 = 0.0;
double lectura_2 = 0.0;
double limite_min = 0.0;
double limite_max = 0.0;

void tecla_extendida(int codigo) { gfx::headless::push_extended_key(codigo); }

class Controles : public Panel {
 protected:
  void SetUp() override {
    Panel::SetUp();
    acciones_a = acciones_b = 0;
  }

  // Black value field, then the value in the colour given, as a control writes it.
  std::function<void()> valor_mostrado(int renglon, const std::string& texto, int color) {
    const int y0 = ucntrl::y_renglon(renglon);
    const int x = mx;
    return [=] {
      gfx::SETFILLSTYLE(gfx::SOLIDFILL, 0);
      gfx::BAR(x - 110, y0 + 17, x - 68, y0 + 26);
      texto_en(x - 107, y0 + 15, color, texto)();
    };
  }
};

// ---------------------------------------------------------------- stepping

TEST_F(Controles, MilliHenryControlStepsFrom30To40AndWrites0_04) {
  auto* c = ucntrl::TCTRLBOTONVAR::INIT(8, " L_CONMU", "mH", 0, 1, 100, 30, 10, variable_l);
  ucntrl::INSERT(c);
  EXPECT_DOUBLE_EQ(variable_l, 0.03);

  clic(x_mas(), y_botones(8));

  EXPECT_DOUBLE_EQ(variable_l, 0.04);
  EXPECT_TRUE(ya_muestra(valor_mostrado(8, "    40", 10)));
  EXPECT_FALSE(ya_muestra(valor_mostrado(8, "    30", 10)));
  EXPECT_TRUE(beeps().empty());
}

TEST_F(Controles, StepsClampAtTheMinimumWithALowBeepAndCountFromTheClampedValue) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " Disparo", "\xA7", 0, 1, 100, 30, 10, variable_alpha));
  struct Fila {
    bool mas;
    double esperado;
    bool pita;
  };
  const Fila filas[] = {{false, 20, false}, {false, 10, false}, {false, 1, true}, {true, 11, false}};
  for (const Fila& f : filas) {
    const size_t antes = beeps().size();
    clic(f.mas ? x_mas() : x_menos(), y_botones(8));
    EXPECT_DOUBLE_EQ(variable_alpha, f.esperado) << "after a click on " << (f.mas ? ">>" : "<<");
    char texto[16];
    std::snprintf(texto, sizeof texto, "%6.0f", f.esperado);
    EXPECT_TRUE(ya_muestra(valor_mostrado(8, texto, 10))) << texto;
    if (f.pita) {
      ASSERT_EQ(beeps().size(), antes + 1);
      EXPECT_EQ(beeps().back().hz, 100);
      EXPECT_EQ(beeps().back().ms, 90);
    } else {
      EXPECT_EQ(beeps().size(), antes);
    }
  }
}

TEST_F(Controles, AtTheMaximumAClickOnPlusBeepsHighAndRewritesTheSameValue) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " Disparo", "\xA7", 0, 0, 170, 165, 10, variable_alpha));
  clic(x_mas(), y_botones(8));
  EXPECT_DOUBLE_EQ(variable_alpha, 170);
  const std::vector<uint8_t> campo = recorte(campo_valor(8));
  clic(x_mas(), y_botones(8));
  EXPECT_DOUBLE_EQ(variable_alpha, 170);
  EXPECT_EQ(recorte(campo_valor(8)), campo);
  ASSERT_EQ(beeps().size(), 2u);
  EXPECT_EQ(beeps()[0].hz, 200);
  EXPECT_EQ(beeps()[1].hz, 200);
  EXPECT_EQ(beeps()[1].ms, 90);
  EXPECT_TRUE(ya_muestra(valor_mostrado(8, "   170", 10)));
}

struct Unidad {
  const char* texto;
  double factor;
};

class FactorDeUnidad : public Controles, public ::testing::WithParamInterface<Unidad> {};

TEST_P(FactorDeUnidad, TheVariableIsTheValueTimesThePrefixFactor) {
  const Unidad u = GetParam();
  variable_l = -1;
  auto* c = ucntrl::TCTRLBOTONVAR::INIT(8, "x", u.texto, 1, 0, 100, 7.5, 0.5, variable_l);
  ucntrl::INSERT(c);
  EXPECT_DOUBLE_EQ(variable_l, 7.5 * u.factor);
  clic(x_mas(), y_botones(8));
  EXPECT_DOUBLE_EQ(variable_l, 8.0 * u.factor);
}

INSTANTIATE_TEST_SUITE_P(Prefijos, FactorDeUnidad,
                         ::testing::Values(Unidad{"K", 1e3}, Unidad{"M", 1e6}, Unidad{"kV", 1e3},
                                           Unidad{"mH", 1e-3}, Unidad{"uF", 1e-6}, Unidad{"nF", 1e-9},
                                           Unidad{"pF", 1e-12}, Unidad{"\xA7", 1}, Unidad{"oh", 1},
                                           Unidad{"A", 1}, Unidad{"", 1}));

// The panel's numbers: fixed point, right-aligned; what rounds to zero shows no sign,
// whatever the rounding (half to even gives -0 for -0.5 at no decimals).
struct Numero {
  double valor;
  int ancho, decimales;
  const char* texto;
};
class FormatoDeNumero : public ::testing::TestWithParam<Numero> {};
TEST_P(FormatoDeNumero, FixedPointWithoutANegativeZero) {
  const Numero n = GetParam();
  EXPECT_EQ(ucntrl::formato(n.valor, n.ancho, n.decimales), n.texto) << n.valor;
}
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoDeNumero,
    ::testing::Values(Numero{-0.04, 6, 1, "   0.0"}, Numero{-0.0, 6, 1, "   0.0"}, Numero{-0.049999, 0, 1, "0.0"},
                      Numero{-0.05000001, 0, 1, "-0.1"}, Numero{-0.5, 0, 0, "0"}, Numero{-0.51, 0, 0, "-1"},
                      Numero{-1e-300, 6, 3, " 0.000"}, Numero{-4e-20, 0, 20, "-0.00000000000000000004"},
                      Numero{-4e-21, 0, 20, "0.00000000000000000000"}, Numero{0.04, 6, 1, "   0.0"},
                      Numero{-10.0, 6, 1, " -10.0"}, Numero{-0.04, 6, -3, "     0"}));

TEST_F(Controles, AnEmptyUnitTextShowsOneBlank) {
  auto* c = ucntrl::TCTRLBOTONVAR::INIT(8, "    \xE0", "", 0, 10, 170, 10, 10, variable_alpha);
  ucntrl::INSERT(c);
  EXPECT_EQ(c->TEXTO2, " ");
  EXPECT_DOUBLE_EQ(c->FACTOR, 1.0);
}

// ---------------------------------------------------------------- pointer paths

TEST_F(Controles, PressOnMinusDragToPlusAndReleaseIncrements) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l));
  raton(x_menos(), y_botones(8), gfx::MOUSELEFTBUTTON);
  raton(x_mas(), y_botones(8), gfx::MOUSELEFTBUTTON);
  raton(x_mas(), y_botones(8), 0);
  EXPECT_DOUBLE_EQ(variable_l, 0.04);
}

// The released face as INSIGNIA draws it over what is there.
std::function<void()> cara_suelta(const ucntrl::TCTRLBOTON* b) {
  return [b] { DIBUS::INSIGNIA(b->XX1, b->YY1, b->TEXTO1, b->XX2 - b->XX1, b->YY2 - b->YY1); };
}

TEST_F(Controles, LeavingAButtonWithTheButtonHeldRunsNothingAndRedrawsItReleased) {
  auto* b = ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a);
  ucntrl::INSERT(b);
  const int y0 = ucntrl::y_renglon(5);

  raton(mx - 80, y0 + 15, gfx::MOUSELEFTBUTTON);
  EXPECT_FALSE(ya_muestra(cara_suelta(b))) << "the pressed look";
  raton(mx - 80, y0 + 60, gfx::MOUSELEFTBUTTON);  // out, still held
  EXPECT_TRUE(ya_muestra(cara_suelta(b))) << "released as the pointer leaves";
  raton(mx - 80, y0 + 60, 0);
  raton(mx - 80, y0 + 15, 0);  // back over it, button up
  EXPECT_EQ(acciones_a, 0);
}

TEST_F(Controles, PressingOutsideThenReleasingOverAButtonRunsNothing) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a));
  const int y0 = ucntrl::y_renglon(5);
  raton(300, 300, gfx::MOUSELEFTBUTTON);
  raton(mx - 80, y0 + 15, gfx::MOUSELEFTBUTTON);
  raton(mx - 80, y0 + 15, 0);
  EXPECT_EQ(acciones_a, 0);
  clic(mx - 80, y0 + 15);
  EXPECT_EQ(acciones_a, 1);
}

TEST_F(Controles, OfTwoOverlappingControlsTheFirstInsertedGetsTheEvents) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Primero", accion_a));
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Segundo", accion_b));
  clic(mx - 80, ucntrl::y_renglon(5) + 15);
  EXPECT_EQ(acciones_a, 1);
  EXPECT_EQ(acciones_b, 0);
}

TEST_F(Controles, TheRightButtonReachesTheActiveControlAndChangesNothing) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l));
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a));
  const std::vector<uint8_t> antes = gfx::framebuffer();
  for (const auto& [x, y] : {std::pair{x_mas(), y_botones(8)}, std::pair{mx - 80, ucntrl::y_renglon(5) + 15}}) {
    raton(x, y, gfx::MOUSERIGHTBUTTON);
    raton(x, y, 0);
  }
  EXPECT_DOUBLE_EQ(variable_l, 0.03);
  EXPECT_EQ(acciones_a, 0);
  EXPECT_EQ(gfx::framebuffer(), antes);
}

TEST_F(Controles, APressAndReleaseBetweenTwoPollsIsNoClick) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a));
  const int y0 = ucntrl::y_renglon(5);
  raton(mx - 80, y0 + 15, 0);
  gfx::headless::push_mouse(mx - 80, y0 + 15, gfx::MOUSELEFTBUTTON);
  gfx::headless::push_mouse(mx - 80, y0 + 15, 0);
  paso();
  EXPECT_EQ(acciones_a, 0);
}

TEST_F(Controles, TheActionRunsBeforeTheButtonIsRedrawnReleased) {
  static bool suelto_durante = true;
  static const ucntrl::TCTRLBOTON* boton = nullptr;
  boton = ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", [] { suelto_durante = ya_muestra(cara_suelta(boton)); });
  ucntrl::INSERT(const_cast<ucntrl::TCTRLBOTON*>(boton));
  clic(mx - 80, ucntrl::y_renglon(5) + 15);
  EXPECT_FALSE(suelto_durante) << "still pressed while the action runs";
  EXPECT_TRUE(ya_muestra(cara_suelta(boton)));
}

// ---------------------------------------------------------------- read-outs

struct Refresco {
  int tics;
  std::vector<int> polls;
};

class RefrescoDeLecturas : public Controles, public ::testing::WithParamInterface<Refresco> {};

TEST_P(RefrescoDeLecturas, ReadOutsRefreshAtTheTicsThPollThenEveryTicsPlusOne) {
  const Refresco r = GetParam();
  ucntrl::TICSVISUALIZACION = r.tics;
  lectura_1 = 0.0;
  lectura_2 = 0.0;
  auto* d = ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, lectura_1, "U1", "Vef", 1, lectura_2);
  ucntrl::INSERTDISPLAY(d);
  std::vector<int> refrescos;
  std::vector<uint8_t> campo = recorte(campo_lectura(7, 1));
  for (int poll = 1; poll <= r.polls.back() + 5; ++poll) {
    lectura_1 = poll;  // a new value before every poll
    paso();
    const std::vector<uint8_t> ahora = recorte(campo_lectura(7, 1));
    if (ahora != campo) refrescos.push_back(poll);
    campo = ahora;
  }
  EXPECT_EQ(refrescos, r.polls);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%6.1f", static_cast<double>(r.polls.back()));
  const int y0 = ucntrl::y_renglon(7);
  EXPECT_TRUE(ya_muestra(texto_en(mx - 80, y0 + 4, 14, texto))) << texto;
}

INSTANTIATE_TEST_SUITE_P(Tics, RefrescoDeLecturas,
                         ::testing::Values(Refresco{50, {50, 101, 152}}, Refresco{10, {10, 21, 32, 43}}));

TEST_F(Controles, AReadOutThatStaysZeroShowsAnEmptyFieldUntilItChanges) {
  ucntrl::TICSVISUALIZACION = 10;
  lectura_1 = 0.0;
  lectura_2 = 3.0;
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, lectura_1, "U1", "Vef", 1, lectura_2));
  for (int i = 0; i < 32; ++i) paso();
  const Rect campo1 = campo_lectura(7, 1);
  EXPECT_EQ(contar(campo1, 0), (campo1.x2 - campo1.x1 + 1) * (campo1.y2 - campo1.y1 + 1));
  EXPECT_GT(contar(campo_lectura(7, 2), 14), 0);
  lectura_1 = 0.5;
  for (int i = 0; i < 11; ++i) paso();
  EXPECT_GT(contar(campo1, 14), 0);
}

TEST_F(Controles, ANaNReadOutIsRedrawnAtEveryRefresh) {
  ucntrl::TICSVISUALIZACION = 0;  // every poll
  lectura_1 = std::numeric_limits<double>::quiet_NaN();
  lectura_2 = 0.0;
  auto* d = ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, lectura_1, "U1", "Vef", 1, lectura_2);
  ucntrl::INSERTDISPLAY(d);
  paso();
  const Rect campo1 = campo_lectura(7, 1);
  EXPECT_GT(contar(campo1, 14), 0);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 0);
  gfx::BAR(campo1.x1, campo1.y1, campo1.x2, campo1.y2);
  paso();
  EXPECT_GT(contar(campo1, 14), 0) << "NaN never equals the value shown";
}

// ---------------------------------------------------------------- variable limits

TEST_F(Controles, VariableLimitsFollowTheirVariablesAndProgramChangesShowInLightGrey) {
  limite_min = 0;
  limite_max = 180;
  variable_alpha = 120;
  auto* c = ucntrl::TCTRLBOTONVAR2::INIT(9, "   Alfa", "\xA7", 0, limite_min, limite_max, variable_alpha, 2,
                                         variable_alpha);
  ucntrl::INSERT(c);
  const int y0 = ucntrl::y_renglon(9);
  const Rect campo = campo_valor(9);

  limite_max = 150;
  paso();
  EXPECT_TRUE(ya_muestra([&] {
    gfx::SETFILLSTYLE(gfx::SOLIDFILL, 7);
    gfx::BAR(mx - 45, y0 + 1, mx - 19, y0 + 13);
    texto_en(mx - 45, y0 + 1, 1, " 150")();
  }));

  clic(x_mas(), y_botones(9));
  EXPECT_DOUBLE_EQ(variable_alpha, 122);
  EXPECT_GT(contar(campo, 10), 0);
  EXPECT_EQ(contar(campo, 7), 0);

  variable_alpha = 149;  // the program changes the variable
  paso();
  EXPECT_EQ(contar(campo, 10), 0);
  EXPECT_GT(contar(campo, 7), 0);
  EXPECT_TRUE(ya_muestra(valor_mostrado(9, "   149", 7)));
  EXPECT_DOUBLE_EQ(variable_alpha, 149) << "the refresh writes nothing";

  clic(x_mas(), y_botones(9));
  EXPECT_DOUBLE_EQ(variable_alpha, 150) << "clamped to the new maximum";
  ASSERT_FALSE(beeps().empty());
  EXPECT_EQ(beeps().back().hz, 200);
  EXPECT_GT(contar(campo, 10), 0);

  limite_max = 100;  // below the value: the refresh does not clamp
  paso();
  EXPECT_DOUBLE_EQ(variable_alpha, 150);
  clic(x_menos(), y_botones(9));
  EXPECT_DOUBLE_EQ(variable_alpha, 148);
}

// ---------------------------------------------------------------- pause and quit

TEST_F(Controles, PauseOnAndOffWithinOnePollLoopWhileTheWholePanelWorks) {
  static int pescas = 0;
  pescas = 0;
  ucntrl::USRPESCA = [] { ++pescas; };
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l));
  Guion g;
  g.clic(1, x_pausa(), y_pie());
  g.clic(3, x_mas(), y_botones(8));
  g.pasos[5] = [this] { EXPECT_DOUBLE_EQ(variable_l, 0.04) << "stepped while paused"; };
  g.clic(6, x_pausa(), y_pie());
  g.instalar();

  paso();  // poll 1: the button goes down
  EXPECT_EQ(ucntrl::CONTADOR, 1);
  paso();  // poll 2: up, the pause is on; polls 3 to 7 in the same step

  EXPECT_EQ(ucntrl::CONTADOR, 7) << "the second step polled six times";
  EXPECT_EQ(pescas, 2);
  EXPECT_FALSE(ucntrl::PAUSA);
  ASSERT_EQ(beeps().size(), 2u);
  for (const gfx::Beep& b : beeps()) {
    EXPECT_EQ(b.hz, 1000);
    EXPECT_EQ(b.ms, 40);
  }
  // The next step polls once.
  paso();
  EXPECT_EQ(ucntrl::CONTADOR, 8);
  EXPECT_EQ(pescas, 3);
}

TEST_F(Controles, QuitWhilePausedRunsTheEndProcedureAndEndsThePause) {
  Guion g;
  g.clic(1, x_pausa(), y_pie());
  g.clic(3, x_salir(), y_pie());
  g.instalar();
  paso();
  paso();
  EXPECT_EQ(prueba::llamadas_fin, 1);
  EXPECT_EQ(ucntrl::CONTADOR, 4) << "the pause ended at the poll that left";
  EXPECT_FALSE(ucntrl::PAUSA);
  EXPECT_TRUE(ucntrl::saliendo());
}

// The window's close button leaves as " SALIR" does, once, from a running poll, from the
// pause and from a note window (which closes at once).
TEST_F(Controles, TheCloseButtonLeavesOnceFromAPollThePauseOrANote) {
  static bool en_nota = false;
  ucntrl::USRPESCA = [] {
    if (en_nota) DIBUS::PONER_VENTANA(100, 100, 300, 200, "Nota", "", "", "");
  };
  for (int caso = 0; caso < 3; ++caso) {
    SCOPED_TRACE(caso);
    ucntrl::INIT();
    prueba::llamadas_fin = 0;
    en_nota = caso == 2;
    Guion g;
    if (caso == 1) g.clic(1, x_pausa(), y_pie());
    g.pasos[caso == 1 ? 4 : 1] = [] { gfx::headless::request_close(); };
    g.instalar();
    if (caso == 2) gfx::headless::request_close();  // clicked while the note is up
    paso();
    paso();
    paso();
    EXPECT_EQ(prueba::llamadas_fin, 1);
    EXPECT_FALSE(ucntrl::PAUSA);
    EXPECT_EQ(DIBUS::PUNTERO_VENTANA, nullptr) << "no note window is left open";
    gfx::headless::set_poll_hook({});
    traxp::TERMINEGR();  // INITGRAPH forgets the close request
  }
  en_nota = false;
}

// " PAUSA" looks pressed for as long as the pause is on, whether the mouse or the P key
// turned it on, and released again after.
TEST_F(Controles, ThePauseButtonStaysPressedWhileThePauseIsOn) {
  const auto pausa_apretada = [this] { DIBUS::INSIGNIA_ON(mx - 138, my - 100, " PAUSA", 60, 12); };
  const auto pausa_suelta = [this] { DIBUS::INSIGNIA(mx - 138, my - 100, " PAUSA", 60, 12); };
  ASSERT_TRUE(ya_muestra(pausa_suelta));
  static std::vector<int> vista;  // per poll while paused: 1 pressed, 0 released, -1 neither
  for (bool por_teclado : {false, true}) {
    SCOPED_TRACE(por_teclado ? "P key" : "mouse");
    vista.clear();
    ucntrl::CONTADOR = 0;  // the script counts polls from here
    Guion g;
    if (por_teclado) {
      g.pasos[1] = [] { gfx::headless::push_key('p'); };
    } else {
      g.clic(1, x_pausa(), y_pie());
    }
    for (int n = 3; n <= 6; ++n) {
      g.pasos[n] = [&] { vista.push_back(ya_muestra(pausa_apretada) ? 1 : ya_muestra(pausa_suelta) ? 0 : -1); };
    }
    // Off again: the pointer moved away first, so that the face is not pressed by it.
    if (por_teclado) {
      g.pasos[7] = [] { gfx::headless::push_key('p'); };
    } else {
      g.clic(7, x_pausa(), y_pie());
    }
    g.pasos[9] = [] { gfx::headless::push_mouse(10, 10, 0); };
    g.instalar();
    paso();
    paso();
    EXPECT_EQ(vista, std::vector<int>({1, 1, 1, 1}));
    EXPECT_FALSE(ucntrl::PAUSA);
    gfx::headless::set_poll_hook({});
    paso();
    EXPECT_TRUE(ya_muestra(pausa_suelta));
  }
}

// ---------------------------------------------------------------- auto-repeat
// The panel's clock is the test's: every poll below is one millisecond later.
int64_t reloj_de_prueba = 0;

class Repeticion : public Controles, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Controles::SetUp();
    reloj_de_prueba = 1000;
    ucntrl::set_reloj([] { return reloj_de_prueba; });
    ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 1000, 30, 10, variable_l));
    ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(9, " Disparo", "\xA7", 0, 0, 170, 0, 1, variable_alpha));
  }
  void TearDown() override {
    ucntrl::set_reloj(nullptr);
    Controles::TearDown();
  }
  // Polls once a millisecond for `ms` milliseconds after the one that started the hold.
  void sostener(int ms) {
    for (int t = 1; t <= ms; ++t) {
      reloj_de_prueba += 1;
      paso();
    }
  }
  double pasos_de_disparo() const { return variable_alpha; }  // 1 degree a step from 0
  // Repeats due after holding for ms: one at the delay, then one each full period.
  static int repetidos(int ms) {
    const int retardo = static_cast<int>(ucntrl::RETARDO_REPETICION);
    return ms < retardo ? 0 : 1 + (ms - retardo) / static_cast<int>(ucntrl::PERIODO_REPETICION);
  }
};

// A press shorter than the delay is one click; from the delay on, one step at the delay
// and one every period, and the release adds none.
TEST_P(Repeticion, HoldingTheMouseOnPlusStepsOnceThenRepeatsAfterTheDelay) {
  const int ms = GetParam();
  const int esperados = std::max(1, repetidos(ms));  // the click, or the repeats alone
  raton(x_mas(), y_botones(9), gfx::MOUSELEFTBUTTON);
  sostener(ms);
  raton(x_mas(), y_botones(9), 0);
  EXPECT_DOUBLE_EQ(pasos_de_disparo(), esperados) << "held " << ms << " ms";
  EXPECT_DOUBLE_EQ(variable_l, 0.03) << "the other control did not move";
}

// An arrow key steps when it comes and, held, repeats from the delay on; with no focus
// it acts on the first variable control from the top (row 8, in steps of 10 mH).
TEST_P(Repeticion, HoldingTheRightArrowStepsAtOnceThenRepeatsAfterTheDelay) {
  const int ms = GetParam();
  ASSERT_EQ(ucntrl::control_con_foco(), nullptr);
  gfx::headless::push_extended_key(ucntrl::tecla::FLECHA_DERECHA);
  gfx::headless::set_key_held(ucntrl::tecla::FLECHA_DERECHA, true);
  paso();
  paso();
  sostener(ms);
  gfx::headless::set_key_held(ucntrl::tecla::FLECHA_DERECHA, false);
  sostener(1000);  // nothing more once the key is up
  EXPECT_NEAR(variable_l, 0.03 + 0.01 * (1 + repetidos(ms)), 1e-12) << "held " << ms << " ms";
  EXPECT_DOUBLE_EQ(variable_alpha, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Tiempos, Repeticion, ::testing::Values(0, 399, 400, 499, 500, 1000, 3300));

// A poll that comes late makes one step, not the ones it missed.
TEST_F(Controles, ALatePollMakesOneRepeatNotTheMissedOnes) {
  reloj_de_prueba = 0;
  ucntrl::set_reloj([] { return reloj_de_prueba; });
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(9, " Disparo", "\xA7", 0, 0, 170, 0, 1, variable_alpha));
  raton(x_mas(), y_botones(9), gfx::MOUSELEFTBUTTON);
  reloj_de_prueba = 1000;  // six steps were due by now
  paso();
  EXPECT_DOUBLE_EQ(variable_alpha, 1.0);
  reloj_de_prueba = 1099;
  paso();
  EXPECT_DOUBLE_EQ(variable_alpha, 1.0);
  reloj_de_prueba = 1100;
  paso();
  EXPECT_DOUBLE_EQ(variable_alpha, 2.0);
  raton(x_mas(), y_botones(9), 0);
  EXPECT_DOUBLE_EQ(variable_alpha, 2.0);
  ucntrl::set_reloj(nullptr);
}

// Left and Right act on the focused variable control, on the first one from the top when
// nothing has the focus, and on nothing when a push button has it.
TEST_F(Controles, LeftAndRightStepTheFocusedOrElseTheFirstVariableControl) {
  auto* l = ucntrl::TCTRLBOTONVAR::INIT(9, " L", "mH", 0, 1, 100, 30, 10, variable_l);
  auto* a = ucntrl::TCTRLBOTONVAR::INIT(8, " Disparo", "\xA7", 0, 0, 170, 30, 5, variable_alpha);
  ucntrl::INSERT(l);  // inserted first, but lower on the panel
  ucntrl::INSERT(a);
  const auto flecha = [this](int codigo) {
    tecla_extendida(codigo);
    paso();
    paso();
  };
  flecha(ucntrl::tecla::FLECHA_DERECHA);
  EXPECT_DOUBLE_EQ(variable_alpha, 35.0);
  flecha(ucntrl::tecla::FLECHA_IZQUIERDA);
  flecha(ucntrl::tecla::FLECHA_IZQUIERDA);
  EXPECT_DOUBLE_EQ(variable_alpha, 25.0);
  EXPECT_DOUBLE_EQ(variable_l, 0.03);
  // Focus: logo, then the rows from the top: Disparo (8), L (9).
  flecha(ucntrl::tecla::FLECHA_ABAJO);
  flecha(ucntrl::tecla::FLECHA_ABAJO);
  flecha(ucntrl::tecla::FLECHA_ABAJO);
  ASSERT_EQ(ucntrl::control_con_foco(), l);
  flecha(ucntrl::tecla::FLECHA_DERECHA);
  EXPECT_DOUBLE_EQ(variable_l, 0.04);
  EXPECT_DOUBLE_EQ(variable_alpha, 25.0);
  flecha(ucntrl::tecla::FLECHA_ABAJO);  // " PAUSA"
  flecha(ucntrl::tecla::FLECHA_DERECHA);
  EXPECT_DOUBLE_EQ(variable_l, 0.04);
  EXPECT_DOUBLE_EQ(variable_alpha, 25.0);
}

void fin_que_termina() { std::exit(0); }

TEST_F(Controles, QuitWhilePausedEndsTheProcessWithExitCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        filusr::FIN = fin_que_termina;
        ucntrl::INIT();  // " SALIR" takes the FIN installed now
        Guion g;
        g.clic(1, x_pausa(), y_pie());
        g.clic(3, x_salir(), y_pie());
        g.instalar();
        paso();
        paso();
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Controles, TheStartHookRunsTheExperimentsThenRewritesTheCaption) {
  static bool corrio = false;
  corrio = false;
  ucntrl::USRINICIO = [] {
    corrio = true;
    gfx::SETFILLSTYLE(gfx::SOLIDFILL, 4);
    gfx::BAR(gfx::GETMAXX() - 147, gfx::GETMAXY() - 80, gfx::GETMAXX() - 11, gfx::GETMAXY() - 12);
  };
  ucntrl::UCNTRLINICIO();
  EXPECT_TRUE(corrio);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  const int w = gfx::TEXTWIDTH(ucntrl::texto_cartel());
  const int h = gfx::TEXTHEIGHT("H");
  const Rect cartel{mx - w - 44, my - h - 33 - h, mx - 44, my - h - 33};
  EXPECT_GT(contar(cartel, ucntrl::COLORTEXTO), 0);
  EXPECT_GE(cartel.x1, mx - 147) << "the caption lies inside the panel column";
}

// ---------------------------------------------------------------- keyboard


TEST_F(Controles, ExtendedKeysDoNotStepControlsWithoutALetter) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l));
  const std::vector<uint8_t> antes = gfx::framebuffer();
  for (int codigo : {71, 73, 79, 81, 82, 83, 68}) {  // Home, PgUp, End, PgDn, Ins, Del, F10
    tecla_extendida(codigo);
    paso();
    paso();
  }
  gfx::headless::push_key('\0');  // a lone NUL as well
  paso();
  EXPECT_DOUBLE_EQ(variable_l, 0.03);
  EXPECT_EQ(gfx::framebuffer(), antes);
}

TEST_F(Controles, AControlGivenALetterStepsUpOnItsCapitalAndDownOnItsSmallLetter) {
  auto* c = ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l);
  ucntrl::INSERT(c);
  c->LETRACONTROL = 'L';
  const std::pair<char, double> teclas[] = {{'L', 0.04}, {'L', 0.05}, {'l', 0.04}, {'x', 0.04}, {'\0', 0.04}};
  for (const auto& [t, esperado] : teclas) {
    gfx::headless::push_key(t);
    paso();
    EXPECT_DOUBLE_EQ(variable_l, esperado) << "key " << static_cast<int>(t);
  }
}

TEST_F(Controles, ArrowKeysMoveAVisibleFocusThatStepsAndPressesAndEscRestoresThePicture) {
  auto* l = ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l);
  auto* a = ucntrl::TCTRLBOTONVAR::INIT(9, " Disparo", "\xA7", 0, 0, 170, 30, 5, variable_alpha);
  auto* p = ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a);
  ucntrl::INSERT(l);
  ucntrl::INSERT(a);
  ucntrl::INSERT(p);
  const std::vector<uint8_t> sin_foco = gfx::framebuffer();
  ASSERT_EQ(ucntrl::control_con_foco(), nullptr);

  // Down from nothing: the logo, then top to bottom.
  const ucntrl::PCTRL esperado[] = {ucntrl::CONTROLES->LISTA[0], p, l, a, ucntrl::CONTROLES->LISTA[1],
                                    ucntrl::CONTROLES->LISTA[2], ucntrl::CONTROLES->LISTA[0]};
  for (ucntrl::PCTRL e : esperado) {
    tecla_extendida(80);
    paso();
    paso();
    EXPECT_EQ(ucntrl::control_con_foco(), e);
  }
  // The frame is drawn round the focused control.
  EXPECT_EQ(contar({mx - 143, 13, mx - 17, 13}, ucntrl::COLOR_FOCO), 127);

  // Up: " SALIR"; Tab goes down again to the logo.
  tecla_extendida(72);
  paso();
  paso();
  EXPECT_EQ(ucntrl::control_con_foco(), ucntrl::CONTROLES->LISTA[2]);
  gfx::headless::push_key('\t');
  paso();
  EXPECT_EQ(ucntrl::control_con_foco(), ucntrl::CONTROLES->LISTA[0]);
  // Shift+Tab (0, 15) goes back up, as Up does; Tab down again.
  tecla_extendida(15);
  paso();
  paso();
  EXPECT_EQ(ucntrl::control_con_foco(), ucntrl::CONTROLES->LISTA[2]);
  gfx::headless::push_key('\t');
  paso();
  EXPECT_EQ(ucntrl::control_con_foco(), ucntrl::CONTROLES->LISTA[0]);

  // To the "L" control: Right steps it up, Left down, with the same clamps.
  for (int i = 0; i < 2; ++i) {
    tecla_extendida(80);
    paso();
    paso();
  }
  ASSERT_EQ(ucntrl::control_con_foco(), l);
  const int y0 = ucntrl::y_renglon(8);
  EXPECT_EQ(contar({mx - 147, y0 - 2, mx - 15, y0 - 2}, ucntrl::COLOR_FOCO), 133);
  tecla_extendida(77);
  paso();
  paso();
  EXPECT_DOUBLE_EQ(variable_l, 0.04);
  EXPECT_TRUE(ya_muestra(valor_mostrado(8, "    40", 10)));
  for (int i = 0; i < 5; ++i) {
    tecla_extendida(75);
    paso();
    paso();
  }
  EXPECT_DOUBLE_EQ(variable_l, 0.001);
  ASSERT_FALSE(beeps().empty());
  EXPECT_EQ(beeps().back().hz, 100);

  // Enter on a variable control does nothing; on the procedure button it presses it.
  gfx::headless::push_key('\r');
  paso();
  EXPECT_EQ(acciones_a, 0);
  tecla_extendida(72);
  paso();
  paso();
  ASSERT_EQ(ucntrl::control_con_foco(), p);
  gfx::headless::push_key('\r');
  paso();
  gfx::headless::push_key(' ');
  paso();
  EXPECT_EQ(acciones_a, 2);

  // Esc hides the frame: apart from the value stepped and the button pressed, the
  // picture is as before.
  gfx::headless::push_key('\x1b');
  paso();
  EXPECT_EQ(ucntrl::control_con_foco(), nullptr);
  EXPECT_TRUE(ya_muestra(cara_suelta(p)));
  const std::vector<uint8_t> ahora = gfx::framebuffer();
  size_t distintos = 0;
  for (size_t i = 0; i < ahora.size(); ++i) {
    if (ahora[i] == sin_foco[i]) continue;
    const int x = static_cast<int>(i % 800), y = static_cast<int>(i / 800);
    if (x >= mx - 110 && x <= mx - 51 && y >= y0 + 13 && y <= y0 + 32) continue;  // the value of "L"
    // The corner pixels that the pressed face blackens and the released one leaves.
    if (x >= p->XX2 - 3 && x <= p->XX2 && y >= p->YY1 && y <= p->YY2) continue;
    ++distintos;
  }
  EXPECT_EQ(distintos, 0u);
}

TEST_F(Controles, TheFocusFrameLeavesNoTraceWhenItMoves) {
  lectura_1 = lectura_2 = 0.0;  // a read-out among the controls refreshes at every poll
  ucntrl::INSERT(ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, lectura_1, "U1", "Vef", 1, lectura_2));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 1, 100, 30, 10, variable_l));
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(9, " Nota", accion_a));
  const std::vector<uint8_t> antes = gfx::framebuffer();
  for (int i = 0; i < 7; ++i) {  // once round the ring, every control framed in turn
    tecla_extendida(80);
    paso();
    paso();
    EXPECT_NE(gfx::framebuffer(), antes);
  }
  gfx::headless::push_key('\x1b');
  paso();
  EXPECT_EQ(gfx::framebuffer(), antes);
}

TEST_F(Controles, PTogglesThePauseWithinOnePollLoop) {
  Guion g;
  g.pasos[1] = [] { gfx::headless::push_key('p'); };
  g.pasos[4] = [] { gfx::headless::push_key('P'); };
  g.instalar();
  paso();
  EXPECT_EQ(ucntrl::CONTADOR, 4);
  EXPECT_EQ(beeps().size(), 2u);
}

// The longest unbroken run of colour `color` along a row (or down a column) of the screen.
int corrida_mas_larga(int color, bool por_filas) {
  const int filas = por_filas ? gfx::GETMAXY() : gfx::GETMAXX();
  const int largo = por_filas ? gfx::GETMAXX() : gfx::GETMAXY();
  int mayor = 0;
  for (int f = 0; f <= filas; ++f) {
    int corrida = 0;
    for (int i = 0; i <= largo; ++i) {
      corrida = (por_filas ? pixel(i, f) : pixel(f, i)) == color ? corrida + 1 : 0;
      mayor = std::max(mayor, corrida);
    }
  }
  return mayor;
}

// F1 and '?' open the help window, which lists the panel's keys in lines wider than the
// credits window; the key that closes it is not taken as a new command, and the picture
// under it comes back exactly. At 640x480 and at 800x600 the white page holds every line:
// as wide as the longest line and its margins of 10 pixels on either side (a row of the
// top margin, unbroken by glyphs), as tall as the lines and their margins (a column of
// the left margin).
TEST_F(Controles, F1AndQuestionMarkOpenTheHelpWhichRestoresThePixelsUnderIt) {
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  const std::vector<std::string> lineas = ucntrl::lineas_de_ayuda();
  int ancho_texto = 0;
  for (const std::string& l : lineas) ancho_texto = std::max(ancho_texto, gfx::TEXTWIDTH(l));
  const int alto_texto = static_cast<int>(lineas.size()) * gfx::TEXTHEIGHT("H");
  ASSERT_GT(ancho_texto, 400) << "wider than the credits window";
  for (const auto& [ancho, alto] : {std::pair{640, 480}, std::pair{800, 600}}) {
    traxp::TERMINEGR();  // a canvas of its own size for each
    gfx::configure({gfx::Backend::Headless, ancho, alto});
    ucntrl::INIT();
    for (int tecla : {-ucntrl::tecla::F1, static_cast<int>('?')}) {
      SCOPED_TRACE(std::to_string(ancho) + "x" + std::to_string(alto) + ", key " + std::to_string(tecla));
      const std::vector<uint8_t> antes = gfx::framebuffer();
      static int abiertas = 0;
      static bool enviada = false;
      static int fila_blanca = 0, columna_blanca = 0;  // the page's longest white runs
      abiertas = 0;
      enviada = false;
      fila_blanca = columna_blanca = 0;
      gfx::headless::set_poll_hook([] {
        if (DIBUS::PUNTERO_VENTANA == nullptr) {
          enviada = false;
        } else if (!enviada) {
          enviada = true;
          ++abiertas;
          fila_blanca = corrida_mas_larga(15, true);
          columna_blanca = corrida_mas_larga(15, false);
          gfx::headless::push_extended_key(ucntrl::tecla::F1);  // F1 closes it, and does not reopen it
        }
      });
      if (tecla < 0) {
        tecla_extendida(-tecla);
      } else {
        gfx::headless::push_key(static_cast<char>(tecla));
      }
      for (int i = 0; i < 6; ++i) paso();
      gfx::headless::set_poll_hook({});
      EXPECT_EQ(abiertas, 1);
      EXPECT_GE(fila_blanca, ancho_texto + 20) << "the page holds the longest line";
      EXPECT_GE(columna_blanca, alto_texto + 20) << "the page holds every line";
      EXPECT_FALSE(gfx::KEYPRESSED());
      EXPECT_EQ(gfx::framebuffer(), antes);
    }
  }
}

// The formulas' window (T) closed by an arrow: the window closes and the arrow steps the
// control, no keypress is lost; closed by T itself, T does not open it again; closed by
// another panel key (Tab), that key acts too.
void ventana_de_formulas() { DIBUS::PONER_VENTANA_AYUDA({"Teor\xA1" "a y medici\xA2n", "u = 3"}); }

TEST_F(Controles, AKeyThatClosesTheFormulasActsUnlessItWouldReopenThem) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " L", "mH", 0, 10.0, 100.0, 30.0, 10.0, variable_l));
  auto* control = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(ucntrl::CONTROLES->LISTA.back());
  ucntrl::MOSTRAR_TEORIA = ventana_de_formulas;
  struct Caso {
    std::function<void()> cierre;
    double valor;
    bool foco;  // the focus moved
  };
  const Caso casos[] = {
      {[] { tecla_extendida(ucntrl::tecla::FLECHA_DERECHA); }, 40.0, false},
      {[] { tecla_extendida(ucntrl::tecla::FLECHA_IZQUIERDA); }, 30.0, false},
      {[] { gfx::headless::push_key('t'); }, 30.0, false},
      {[] { gfx::headless::push_key('T'); }, 30.0, false},
      {[] { gfx::headless::push_key(ucntrl::tecla::TAB); }, 30.0, true},
  };
  static int abiertas = 0;
  static bool enviada = false;
  static const std::function<void()>* cierre = nullptr;
  for (const Caso& c : casos) {
    abiertas = 0;
    enviada = false;
    cierre = &c.cierre;
    gfx::headless::set_poll_hook([] {
      if (DIBUS::PUNTERO_VENTANA == nullptr) {
        enviada = false;
      } else if (!enviada) {
        enviada = true;
        ++abiertas;
        (*cierre)();
      }
    });
    gfx::headless::push_key('T');
    for (int i = 0; i < 4; ++i) paso();
    gfx::headless::set_poll_hook({});
    EXPECT_EQ(abiertas, 1);
    EXPECT_DOUBLE_EQ(control->VALOR, c.valor);
    EXPECT_EQ(ucntrl::control_con_foco() != nullptr, c.foco);
    EXPECT_FALSE(gfx::KEYPRESSED());
  }
  ucntrl::MOSTRAR_TEORIA = nullptr;
}

// The help says what a held screen is and how a note closes.
TEST(Ayuda, DiceQueUnaPantallaRetenidaEsperaYComoSeCierraUnaNota) {
  const std::vector<std::string> l = ucntrl::lineas_de_ayuda();
  const auto tiene = [&l](const std::string& s) {
    for (const std::string& x : l)
      if (x.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(tiene("\"" + ucntrl::TEXTO_DE_ESPERA() + "\""));
  EXPECT_TRUE(tiene("cambie un control"));
  EXPECT_TRUE(tiene("nota"));
  EXPECT_TRUE(tiene("una tecla o el bot\xA2n derecho"));
}

// On a 480-line canvas a row that reaches " PAUSA" and " SALIR" presses them, and the
// caption, down to the bottom frame: they work there and the row is whole; a row that
// reaches even there leaves the panel unfit.
TEST(Disposicion, UnRenglonBajoEmpujaLosBotonesOLaPantallaNoAlcanza) {
  gfx::configure({gfx::Backend::Headless, 640, 480});
  filusr::FIN = prueba::fin_registrado;
  prueba::llamadas_fin = 0;
  ucntrl::INIT();
  const int mx = gfx::GETMAXX(), my = gfx::GETMAXY();
  EXPECT_TRUE(ucntrl::PANEL_CABE());
  const std::vector<uint8_t> salir_arriba = prueba::recorte({mx - 73, my - 100, mx - 15, my - 88});
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(7, "a", "V", 1, lectura_1, "b", "V", 1, lectura_2));
  EXPECT_TRUE(ucntrl::PANEL_CABE());
  // The read-out's frame is whole where " SALIR" stood.
  EXPECT_NE(prueba::recorte({mx - 73, my - 100, mx - 15, my - 88}), salir_arriba);
  EXPECT_EQ(prueba::pixel(mx - 144, ucntrl::y_renglon(7) + 41), 15) << "the frame's lower edge";
  // " SALIR" answers below it, above the bottom frame.
  int y_salir = -1;
  for (int y = ucntrl::y_renglon(7) + 42; y < my - 12 && y_salir < 0; ++y) {
    if (prueba::pixel(mx - 42, y) == 7) y_salir = y + 4;  // the button's grey face
  }
  ASSERT_GT(y_salir, ucntrl::y_renglon(7) + 41);
  gfx::headless::push_mouse(mx - 42, y_salir, gfx::MOUSELEFTBUTTON);
  ucntrl::UCNTRLPESCA();
  gfx::headless::push_mouse(mx - 42, y_salir, 0);
  ucntrl::UCNTRLPESCA();
  EXPECT_EQ(prueba::llamadas_fin, 1);
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(9, "c", "V", 1, lectura_1, "d", "V", 1, lectura_2));
  EXPECT_FALSE(ucntrl::PANEL_CABE());
  EXPECT_EQ(ucntrl::RENGLON_MAS_BAJO(), 9);
  EXPECT_GT(ucntrl::ALTO_NECESARIO(), 480);
  traxp::TERMINEGR();
  ucntrl::REINICIAR();
}

TEST_F(Controles, ALogoClickShowsTheCreditsAndTheClosingKeyIsLeftForTheNextPoll) {
  const std::vector<uint8_t> antes = gfx::framebuffer();
  static std::vector<uint8_t> con_ventana;
  con_ventana.clear();
  gfx::headless::set_poll_hook([] {
    if (DIBUS::PUNTERO_VENTANA != nullptr && con_ventana.empty()) {
      con_ventana = gfx::framebuffer();
      gfx::headless::push_key('x');
    }
  });
  clic(mx - 80, 35);
  gfx::headless::set_poll_hook({});
  ASSERT_FALSE(con_ventana.empty()) << "the credits window was shown";
  EXPECT_NE(con_ventana, antes);
  // Background restored, logo redrawn released: the picture is as before, but for the
  // corner pixels that the pressed face blackens and the released one does not cover.
  size_t distintos = 0;
  for (size_t i = 0; i < antes.size(); ++i) {
    const int x = static_cast<int>(i % 800), y = static_cast<int>(i / 800);
    if (gfx::framebuffer()[i] != antes[i] && !(x >= mx - 21 && x <= mx - 18 && y >= 14 && y <= 56)) ++distintos;
  }
  EXPECT_EQ(distintos, 0u);
  EXPECT_TRUE(ya_muestra([this] { DIBUS::INSIGNIA(mx - 138, 14, "", 120, 42); }));
  ASSERT_EQ(beeps().size(), 1u);
  EXPECT_EQ(beeps()[0].hz, 1000);
  EXPECT_TRUE(gfx::KEYPRESSED()) << "the closing key stays in the buffer";
  paso();
  EXPECT_FALSE(gfx::KEYPRESSED()) << "and the next poll reads it";
}

// ---------------------------------------------------------------- layout

TEST_F(Controles, RowsZeroToNineLeaveTheStandingButtonsUntouched) {
  const std::vector<uint8_t> pie = recorte({mx - 147, my - 101, mx - 12, my - 87});
  const std::vector<uint8_t> logo = recorte({mx - 147, 11, mx - 12, 57});
  static double v[10];
  for (int r = 0; r <= 9; ++r) {
    switch (r % 4) {
      case 0: ucntrl::INSERT(ucntrl::TCTRLVERTEXTO::INIT(r, "uno", "dos", "tres")); break;
      case 1: ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(r, "a", "V", 1, v[r], "b", "A", 1, v[r])); break;
      case 2: ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(r, " x", "mH", 0, 1, 100, 30, 10, v[r])); break;
      default: ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(r, " y", accion_a)); break;
    }
  }
  ucntrl::INSERT(ucntrl::TCTRLVERTEXTO::INIT(9, "uno", "dos", "tres"));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(9, " x", "mH", 0, 1, 100, 30, 10, v[9]));
  EXPECT_EQ(recorte({mx - 147, my - 101, mx - 12, my - 87}), pie);
  ucntrl::INIT();
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(0, " x", "mH", 0, 1, 100, 30, 10, v[0]));
  ucntrl::INSERT(ucntrl::TCTRLVER2VAR::INIT(0, "a", "V", 1, v[0], "b", "A", 1, v[0]));
  EXPECT_EQ(recorte({mx - 147, 11, mx - 12, 57}), logo);
}

// Texts of a full panel: every ink stays inside the field it belongs to.
TEST_F(Controles, AFullPanelKeepsEveryTextInsideItsField) {
  static double ud = 0, u1 = 0;
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVERTEXTO::INIT(0, "Rectificador de media", "onda con tiristor.", ""));
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(6, "Ud_med.", "V", 1, ud, "Gama m\xA1n.", "\xA7", 1, u1));
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(5, " Nota", accion_a));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, "R interna", "oh", 1, -990, 990, -870, 30, variable_l));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(9, " L_CONMU", "mH", 0, 1, 100, 30, 10, variable_alpha));
  ucntrl::UCNTRLINICIO();
  ucntrl::TICSVISUALIZACION = 0;
  ud = -311.1;
  u1 = 179.5;
  paso();
  gfx::save_png("panel_completo.png");

  // Every number and label of a variable control stays inside the control's face.
  for (int r : {8, 9}) {
    const int y0 = ucntrl::y_renglon(r);
    const Rect valor = tinta({mx - 143, y0, mx - 17, y0 + 30}, 10);
    EXPECT_GE(valor.x1, mx - 110) << "row " << r;
    EXPECT_LE(valor.x2, mx - 17) << "row " << r;
    EXPECT_GE(valor.y1, y0 + 14) << "row " << r;
    EXPECT_LE(valor.y2, y0 + 30) << "row " << r;
    const Rect limites = tinta({mx - 143, y0, mx - 17, y0 + 30}, 1);
    EXPECT_GE(limites.y1, y0) << "row " << r;
    EXPECT_LE(limites.y2, y0 + 16) << "row " << r;
  }
  // Read-out values stay inside their black fields.
  const int y6 = ucntrl::y_renglon(6);
  const Rect valores = tinta({mx - 147, y6 - 2, mx - 12, y6 + 42}, 14);
  EXPECT_GE(valores.x1, mx - 90);
  EXPECT_LE(valores.x2, mx - 39);
  EXPECT_GE(valores.y1, y6 + 3);
  EXPECT_LE(valores.y2, y6 + 38);
}

}  // namespace

// ---------------------------------------------------------------- repaint

namespace {

// A start hook that draws frames, a title and a grid, as an experiment's INICIO does.
void inicio_de_prueba() {
  traxp::SUBPLOT(1, 2);
  traxp::ACTIVECANAL(0);
  traxp::TITULO("Tensi\xA2n de la fuente");
  traxp::GRID();
}

void panel_de_prueba() {
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVERTEXTO::INIT(0, "Puente de", "prueba", ""));
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, lectura_1, "Id", "A", 2, lectura_2));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " Disparo", "\xA7", 0, 0, 170, 30, 5, variable_alpha));
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(10, " Nota", nullptr));
}

}  // namespace

// After the window changed size the next poll draws the whole screen again, and it is
// the screen that the same panel draws when it starts at that size.
TEST_F(Controles, AfterTheWindowChangesSizeThePanelDrawsTheScreenAsItWouldStartThere) {
  ucntrl::USRINICIO = inicio_de_prueba;
  panel_de_prueba();
  lectura_1 = 445.0;
  lectura_2 = 12.25;
  ucntrl::UCNTRLINICIO();
  for (int i = 0; i < 60; ++i) paso();  // the read-outs show their values
  gfx::headless::resize_window(1600, 1200);
  paso();
  const std::vector<uint8_t> repintado = gfx::framebuffer();
  EXPECT_FALSE(gfx::take_repaint());

  traxp::TERMINEGR();
  gfx::Config config;
  config.backend = gfx::Backend::Headless;
  config.scale = 2.0;
  gfx::configure(config);
  ucntrl::INIT();
  panel_de_prueba();
  ucntrl::UCNTRLINICIO();
  for (int i = 0; i < 60; ++i) paso();
  EXPECT_TRUE(gfx::framebuffer() == repintado);
  traxp::TERMINEGR();
  gfx::configure(gfx::Config{gfx::Backend::Headless});
}
