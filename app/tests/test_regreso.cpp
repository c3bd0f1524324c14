// Tests of running one simulation after another in the same process: each run starts from
// the state the first run had (read-outs and first-sweep picture equal, pixel for pixel),
// leaving an interactive run (" SALIR" or the window's close button) returns to the
// caller, and round trips do not make the process grow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "engine/filusr.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch5/u_zarvel55.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class Regreso : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    carpeta_ = fs::temp_directory_path() / ("zarvel-regreso-" + std::to_string(::getpid()));
    fs::create_directories(carpeta_);
    fs::current_path(carpeta_);  // the trace log goes there
    arranque::INICIAR_MODULOS();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(carpeta_, ec);
  }

  struct Corrida {
    std::string lecturas;
    std::vector<uint8_t> png;  // the screen at the end of the first sweep
  };

  // One headless sweep of `unidad`, as "--run UNIDAD --headless --sweeps 1 --png F" does.
  static Corrida una_corrida(const std::string& unidad) {
    const registro::Simulacion* s = registro::BUSCAR(unidad);
    EXPECT_NE(s, nullptr) << unidad;
    if (s == nullptr) return {};
    cli::Opciones o;
    o.accion = cli::Accion::Ejecutar;
    o.unidad = unidad;
    o.headless = true;
    o.barridos = 1;
    o.png = (carpeta_ / "barrido.png").string();
    std::ostringstream out;
    EXPECT_EQ(arranque::EJECUTAR_SIN_VENTANA(*s, o, out), 0) << unidad;
    Corrida c{out.str(), leer(o.png)};
    fs::remove(o.png);
    EXPECT_FALSE(c.png.empty()) << unidad << " wrote no picture";
    return c;
  }

  // An interactive run on the headless kit; `guion(poll)` is called once at every poll
  // of the panel (counted from 1) and drives the user. Returns the polls it took.
  static int corrida_interactiva(const std::string& unidad, const std::function<void(int)>& guion) {
    protocolo::REINICIAR();
    gfx::configure({gfx::Backend::Headless, 800, 600, false});
    static int polls = 0;
    static int ultimo = -1;
    static const std::function<void(int)>* g = nullptr;
    polls = 0;
    ultimo = -1;
    g = &guion;
    gfx::headless::set_poll_hook([] {
      if (ucntrl::CONTADOR == ultimo) return;
      ultimo = ucntrl::CONTADOR;
      (*g)(++polls);
    });
    registro::BUSCAR(unidad)->run();  // returns when the user leaves
    gfx::headless::set_poll_hook({});
    protocolo::REINICIAR();
    return polls;
  }

  static inline fs::path carpeta_;
};

// The case: a constant-current bridge, an L-E-R bridge, the first again.
TEST_F(Regreso, TheThirdRunEqualsTheFirstAfterAnotherSimulationRanBetween) {
  const Corrida primera = una_corrida("U_ZARVEL31");
  const Corrida otra = una_corrida("U_ZARVEL37");
  const Corrida tercera = una_corrida("U_ZARVEL31");
  EXPECT_NE(otra.png, primera.png);
  EXPECT_EQ(tercera.lecturas, primera.lecturas);
  EXPECT_TRUE(tercera.png == primera.png) << "the first-sweep pictures differ";
}

// Every simulation built, run after every other: once in the registry's order and once in
// the reverse one, each run sees different leftovers; each must start from a clean state.
TEST_F(Regreso, EverySimulationRunsTheSameWhateverRanBeforeIt) {
  std::vector<std::string> unidades;
  for (const registro::Simulacion& s : registro::SIMULACIONES()) {
    if (s.run != nullptr) unidades.push_back(s.unidad);
  }
  ASSERT_GE(unidades.size(), 2u);
  std::vector<Corrida> ida;
  for (const std::string& u : unidades) ida.push_back(una_corrida(u));
  for (size_t i = unidades.size(); i-- > 0;) {
    SCOPED_TRACE(unidades[i]);
    const Corrida vuelta = una_corrida(unidades[i]);
    EXPECT_EQ(vuelta.lecturas, ida[i].lecturas);
    EXPECT_TRUE(vuelta.png == ida[i].png) << "the first-sweep pictures differ";
  }
}

// " SALIR" and the close button make the run procedure return; the engine's hooks are
// back to what they were and the next run starts.
TEST_F(Regreso, LeavingWithSalirOrTheCloseButtonReturnsFromTheRunProcedure) {
  const int x_salir = 799 - 42, y_salir = 599 - 94;
  const int polls_salir = corrida_interactiva("U_ZARVEL31", [&](int poll) {
    if (poll == 300) gfx::headless::push_mouse(x_salir, y_salir, gfx::MOUSELEFTBUTTON);
    if (poll == 301) gfx::headless::push_mouse(x_salir, y_salir, 0);
  });
  EXPECT_EQ(polls_salir, 301) << "the run ended at the poll that completed the click";
  const int polls_cierre = corrida_interactiva("U_ZARVEL11", [](int poll) {
    if (poll == 200) gfx::headless::request_close();
  });
  // The close request made during poll 200 is seen at the top of the next poll.
  EXPECT_EQ(polls_cierre, 201);
  // While paused too: the pause is on from poll 10, the close button comes at poll 50.
  const int polls_pausa = corrida_interactiva("U_ZARVEL37", [](int poll) {
    if (poll == 10) gfx::headless::push_key('p');
    if (poll == 50) gfx::headless::request_close();
  });
  EXPECT_EQ(polls_pausa, 51);
  EXPECT_EQ(filusr::PESCA, nullptr);
  EXPECT_FALSE(ucntrl::PAUSA);
}

// An interactive run left in an abnormal state: `guion(poll)` is called at every poll of
// the kit (counted from 1; notes and the pause poll too) until it asks to close the window.
void dejar_en(const std::string& unidad, const std::function<bool(int)>& guion) {
  protocolo::REINICIAR();
  gfx::configure({gfx::Backend::Headless, 800, 600, false});
  static int polls = 0;
  static const std::function<bool(int)>* g = nullptr;
  polls = 0;
  g = &guion;
  gfx::headless::set_poll_hook([] {
    if ((*g)(++polls)) gfx::headless::request_close();
  });
  registro::BUSCAR(unidad)->run();
  gfx::headless::set_poll_hook({});
}

// Every simulation, started after one was left in the middle of a commutation failure, in
// a hold, with its controls moved or paused, runs as the first run of a fresh process did.
TEST_F(Regreso, EverySimulationStartsFreshAfterOneLeftInAnAbnormalState) {
  std::vector<std::string> unidades;
  for (const registro::Simulacion& s : registro::SIMULACIONES()) unidades.push_back(s.unidad);
  std::vector<Corrida> frescas;
  for (const std::string& u : unidades) frescas.push_back(una_corrida(u));
  struct Estado {
    const char* nombre;
    std::function<void()> dejar;
  };
  const Estado estados[] = {
      {"a commutation failure being reported",
       [] {
         bool en_falla = false;
         dejar_en("U_4_MODINV", [&](int poll) {
           if (poll == 50) protocolo::FIJAR("ALPHA", 170.0);
           en_falla = en_falla || U_4_MODINV::FALLA;
           return en_falla && poll > 3000;
         });
         EXPECT_TRUE(en_falla) << "the inverter was left failing";
       }},
      {"a held screen",
       [] {
         dejar_en("U_ZARVEL55", [](int poll) { return poll > 200 && U_ZARVEL55::LOOP_NUEVO_VALOR; });
       }},
      {"controls moved",
       [] {
         dejar_en("U_ZARVEL35", [](int poll) {
           if (poll == 100) {
             protocolo::FIJAR("ALPHA", 90.0);
             protocolo::FIJAR("LCARGA", 50.0);
           }
           return poll == 3000;
         });
       }},
      {"paused",
       [] {
         bool pausada = false;
         dejar_en("U_ZARVEL37", [&](int poll) {
           if (poll == 100) gfx::headless::push_key('p');
           pausada = pausada || ucntrl::PAUSA;
           return pausada && poll > 400;
         });
         EXPECT_TRUE(pausada);
       }},
  };
  for (const Estado& e : estados) {
    for (size_t i = 0; i < unidades.size(); ++i) {
      SCOPED_TRACE(unidades[i] + " after " + e.nombre);
      e.dejar();
      const Corrida despues = una_corrida(unidades[i]);
      EXPECT_EQ(despues.lecturas, frescas[i].lecturas);
      EXPECT_TRUE(despues.png == frescas[i].png) << "the first-sweep pictures differ";
    }
  }
}

// Resident memory of the process, in kB.
long residente_kb() {
  std::ifstream f("/proc/self/statm");
  long total = 0, residente = 0;
  f >> total >> residente;
  return residente * (sysconf(_SC_PAGESIZE) / 1024);
}

// Fifty interactive round trips (start, a sweep or more, " SALIR") leave the resident
// memory where it was after the first few.
TEST_F(Regreso, FiftyRoundTripsKeepTheResidentMemoryFlat) {
  const std::string unidades[] = {"U_ZARVEL31", "U_ZARVEL37", "U_2_DIODOS", "U_ZARVEL11"};
  const auto ida_y_vuelta = [&](int n) {
    corrida_interactiva(unidades[n % 4], [](int poll) {
      if (poll == 1000) gfx::headless::push_mouse(757, 505, gfx::MOUSELEFTBUTTON);
      if (poll == 1001) gfx::headless::push_mouse(757, 505, 0);
    });
  };
  for (int n = 0; n < 8; ++n) ida_y_vuelta(n);
  const long antes = residente_kb();
  for (int n = 0; n < 50; ++n) ida_y_vuelta(n);
  const long despues = residente_kb();
  std::printf("resident memory: %ld kB after 8 round trips, %ld kB after 50 more\n", antes, despues);
  EXPECT_LT(despues - antes, 5 * 1024);
}

}  // namespace
