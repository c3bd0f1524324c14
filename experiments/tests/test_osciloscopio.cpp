// test_osciloscopio - the scope's keys around the run loop, on a small unit of the test's
// own (a 300 V sine traced on one frame, every sweep alike), run headless as in the window
// (no batch run) with its keys pushed from the kit's poll hook: Space holds the whole
// sweep at its end, F12 saves the last complete sweep, R draws a reference behind the
// live trace and R again takes it away, M lists the measurements; the help lists the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "engine/lib_basi.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/common/osciloscopio.h"
#include "experiments/common/protocolo.h"
#include "gfx/backend.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/referencia.h"
#include "scope/traxp.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TFINAL = 0.02, DT = 0.0001;  // 200 steps a sweep
constexpr int COLOR_TRAZO = traxp::AMARILLO;

int barrido = 1;  // the sweep being drawn (1, 2 ...)
int pasos = 0;    // steps of the run
std::map<int, std::vector<uint8_t>> fin_de;  // the screen at the end of sweep n, before it is cleared
std::function<void()> guion;                // run at every poll of the kit

double AMPLITUD = 300.0;  // a panel control
double seno(double t) { return AMPLITUD * std::sin(2 * PI * 50.0 * t); }

void CIRT1() {
  lib_basi::VG(0, 0, 1, 10.0);
  lib_basi::R(1, 0, 1.0);
}
void CIRT2() {}
void FUNCSR(double) {}
void INICIO() {
  protocolo::VENTANA(1, 0, 0.0, TFINAL, DT, DT / 100);
  traxp::SUBPLOT(1, 2);
  protocolo::DEFINIR_MARCOS({{0, -400.0, 100.0, "u"}}, 8);
  traxp::DEFINACOLOR(0, COLOR_TRAZO);
  protocolo::CANAL_CSV(0, "u", "V");
}
void PESCA() {
  ++pasos;
  traxp::TRAXP_T = variable::T;
  traxp::TRAZO(0, seno(variable::T));
  if (variable::T < variable::TFINAL) return;  // the sweep ends as every unit's does
  fin_de[barrido] = gfx::framebuffer();
  protocolo::BORRAR_CANALES(0, traxp::NEGRO, {});
  variable::T -= TFINAL;
  ++barrido;
}

// Runs the unit as in the window until the script asks it to stop.
void correr(std::function<void()> script) {
  barrido = 1;
  pasos = 0;
  fin_de.clear();
  guion = std::move(script);
  protocolo::REINICIAR();
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, 800, 600});
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  AMPLITUD = 300.0;
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(5, " Amplitud", "V", 0, 100.0, 400.0, 300.0, 50.0, AMPLITUD));
  protocolo::PARAMETRO("AMPLITUD", AMPLITUD);
  gfx::headless::set_poll_hook([] {
    if (guion) guion();
  });
  protocolo::PASEO();
  gfx::headless::set_poll_hook({});
}

const traxp::CUADRO& marco() { return traxp::CANAL[0]; }

int pixeles(const std::vector<uint8_t>& fb, int color) {
  int n = 0;
  const int ancho = gfx::GETMAXX() + 1;
  for (int y = marco().YP1 + 1; y < marco().YP2; ++y)
    for (int x = marco().XP1 + 1; x < marco().XP2; ++x) n += fb[static_cast<size_t>(y) * ancho + x] == color;
  return n;
}

// A column of the frame holds a pixel of the trace.
bool columna_trazada(const std::vector<uint8_t>& fb, int x) {
  const int ancho = gfx::GETMAXX() + 1;
  for (int y = marco().YP1 + 1; y < marco().YP2; ++y)
    if (fb[static_cast<size_t>(y) * ancho + x] == COLOR_TRAZO) return true;
  return false;
}

// Space in the middle of sweep 2 holds the run at the end of sweep 2 with the whole sweep
// on screen (its last columns drawn); the hold lasts while nothing is pressed; Space again
// runs exactly one more sweep and holds at its end; P resumes the paced run.
TEST(Osciloscopio, SpaceHoldsTheWholeSweepAtItsEndAndAgainRunsOneMore) {
  struct Retencion {
    int barrido;  // sweeps ended when it began
    double t;
    int pasos;  // steps taken when it began
    int polls = 0;
    bool ultima_columna = false, primera_columna = false;
  };
  std::vector<Retencion> retenciones;
  std::vector<int> pasos_al_soltar;
  correr([&] {
    if (osciloscopio::retenido()) {
      if (retenciones.empty() || retenciones.back().barrido != barrido) {
        const auto& fb = gfx::framebuffer();
        // The sweep's first point (its second step, 0.2 ms: the first closed the sweep
        // before) and its last, clipped at the right edge.
        const int primera = marco().XP1 + static_cast<int>(2 * DT / TFINAL * (marco().XP2 - marco().XP1)) + 1;
        retenciones.push_back({barrido, variable::T, pasos, 0, columna_trazada(fb, marco().XP2 - 1),
                               columna_trazada(fb, primera)});
      }
      if (++retenciones.back().polls == 50) {
        pasos_al_soltar.push_back(pasos);
        gfx::headless::push_key(retenciones.size() == 1 ? ' ' : 'P');
      }
      return;
    }
    if (pasos == 300) gfx::headless::push_key(' ');  // half way through sweep 2
    if (barrido == 6) simul4::request_stop();
  });
  ASSERT_EQ(retenciones.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const Retencion& r = retenciones[k];
    EXPECT_EQ(r.barrido, static_cast<int>(k) + 2) << "held in the sweep it was asked in, then the next";
    EXPECT_GE(r.t, TFINAL - DT / 2) << "held at the sweep's end";
    EXPECT_TRUE(r.ultima_columna && r.primera_columna) << "the whole sweep on screen";
    EXPECT_GE(r.polls, 50);
    ASSERT_GT(pasos_al_soltar.size(), k);
    EXPECT_EQ(pasos_al_soltar[k], r.pasos) << "no step while held";
  }
  EXPECT_NEAR(retenciones[1].pasos - retenciones[0].pasos, TFINAL / DT, 1.0) << "one sweep between the holds";
  EXPECT_GE(barrido, 6);  // P let it run on
}

// F12 in the middle of sweep 3 writes the screen as it was at the end of sweep 2, not the
// half-drawn sweep on screen.
TEST(Osciloscopio, F12WritesTheLastCompleteSweep) {
  const std::string carpeta = testing::TempDir() + "osc_f12_" + std::to_string(getpid());
  std::filesystem::remove_all(carpeta);
  setenv("ZARVEL_CAPTURAS", carpeta.c_str(), 1);
  std::string aviso;
  std::vector<uint8_t> a_medias;
  const std::string fin2 = carpeta + "_fin2.png", ahora = carpeta + "_ahora.png";
  correr([&] {
    if (barrido == 3 && pasos == 2 * 200 + 100 && aviso.empty()) {
      aviso = gfx::detail::take_screenshot();
      ASSERT_TRUE(gfx::save_png(ahora));
      simul4::request_stop();
    }
  });
  unsetenv("ZARVEL_CAPTURAS");
  ASSERT_EQ(aviso.rfind("Pantalla guardada en ", 0), 0u) << aviso;
  const std::string archivo = aviso.substr(std::string("Pantalla guardada en ").size());
  // The end of sweep 2 as a PNG of the kit's own, to compare byte for byte.
  ASSERT_EQ(fin_de.count(2), 1u);
  gfx::headless::set_poll_hook({});
  const std::vector<uint8_t> ahora_fb = gfx::framebuffer();
  EXPECT_LT(pixeles(ahora_fb, COLOR_TRAZO), pixeles(fin_de[2], COLOR_TRAZO)) << "sweep 3 is half drawn";
  const auto leer = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::vector<uint8_t> copia = fin_de[2];
  // Put the end of sweep 2 on screen and save it as the kit saves any screen.
  {
    gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
    const int ancho = gfx::GETMAXX() + 1;
    for (int y = 0; y <= gfx::GETMAXY(); ++y)
      for (int x = 0; x < ancho; ++x) gfx::PUTPIXEL(x, y, copia[static_cast<size_t>(y) * ancho + x]);
    ASSERT_TRUE(gfx::save_png(fin2));
  }
  const std::string guardado = leer(archivo);
  EXPECT_FALSE(guardado.empty());
  EXPECT_TRUE(guardado == leer(fin2)) << "F12 saved the end of sweep 2";
  EXPECT_FALSE(guardado == leer(ahora)) << "not the half-drawn sweep on screen";
  std::filesystem::remove_all(carpeta);
  std::filesystem::remove(fin2);
  std::filesystem::remove(ahora);
}

// R during sweep 2 keeps sweep 1 (300 V) as the reference, with its settings' text, and
// the amplitude is then stepped to 200 V: at the end of sweep 3 every pixel of the live
// trace is as in the same run without reference, and what differs is in the reference's
// own colour (the 300 V sine and "ref: Amplitud = 300 V"); R during sweep 4 clears it, and
// sweep 5, drawn after the next clearing, is the run without reference to the last pixel.
TEST(Osciloscopio, TheReferenceGoesBehindTheLiveTraceAndLeavesWhenCleared) {
  const auto script = [](bool con_referencia) {
    return [con_referencia] {
      if (barrido == 2 && pasos == 300) {
        if (con_referencia) gfx::headless::push_key('R');
        protocolo::FIJAR("AMPLITUD", 200.0);
      }
      if (con_referencia && barrido == 4 && pasos == 700) gfx::headless::push_key('R');
      if (barrido == 6) simul4::request_stop();
    };
  };
  correr(script(false));
  const auto sin_ref = fin_de;
  std::string ajustes;
  correr([&] {
    script(true)();
    if (barrido == 3) ajustes = referencia::ajustes();
  });
  EXPECT_EQ(ajustes, "Amplitud = 300 V");
  ASSERT_TRUE(sin_ref.count(3) && fin_de.count(3) && sin_ref.count(5) && fin_de.count(5));
  const auto& a = sin_ref.at(3);
  const auto& b = fin_de.at(3);
  ASSERT_EQ(a.size(), b.size());
  size_t distintos = 0, trazo = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == COLOR_TRAZO) {
      ++trazo;
      EXPECT_EQ(b[i], COLOR_TRAZO) << "a live pixel changed at " << i;
    }
    if (a[i] != b[i]) {
      ++distintos;
      EXPECT_TRUE(b[i] == referencia::COLOR || b[i] == referencia::COLOR_TEXTO) << "at " << i;
    }
  }
  EXPECT_GT(trazo, 400u);
  EXPECT_GT(distintos, 400u);  // the 300 V sine stands clear of the 200 V one
  EXPECT_EQ(pixeles(fin_de.at(2), referencia::COLOR), 0) << "taken during sweep 2, drawn from sweep 3";
  EXPECT_TRUE(fin_de.at(5) == sin_ref.at(5)) << "cleared during sweep 4: gone from sweep 5";
  EXPECT_GT(pixeles(fin_de.at(4), referencia::COLOR), 0) << "cleared during sweep 4: sweep 4 still had it";
  // The settings' text: its letters at the frame's bottom right, on a box of their own
  // (every pixel around and between them is the box's, or the live trace drawn over it),
  // light on dark by more than 4.5 to 1 (the contrast of readable text on its ground).
  const int ancho = gfx::GETMAXX() + 1;
  int xa = ancho, xb = -1, ya = 1 << 20, yb = -1, letras = 0;
  for (int y = marco().YP1 + 1; y < marco().YP2; ++y) {
    for (int x = marco().XP1 + 1; x < marco().XP2; ++x) {
      if (b[static_cast<size_t>(y) * ancho + x] != referencia::COLOR_TEXTO) continue;
      ++letras;
      xa = std::min(xa, x), xb = std::max(xb, x), ya = std::min(ya, y), yb = std::max(yb, y);
    }
  }
  ASSERT_GT(letras, 60);
  EXPECT_GT(xb - xa, 80) << "\"ref: Amplitud = 300 V\" is one line";
  EXPECT_LT(yb - ya, 14);
  EXPECT_GT(xa, (marco().XP1 + marco().XP2) / 2) << "at the right";
  EXPECT_GT(ya, (marco().YP1 + marco().YP2) / 2) << "at the bottom";
  for (int y = ya - 1; y <= yb + 1; ++y) {
    for (int x = xa - 1; x <= xb + 1; ++x) {
      const int c = b[static_cast<size_t>(y) * ancho + x];
      EXPECT_TRUE(c == referencia::COLOR_TEXTO || c == referencia::COLOR || c == COLOR_TRAZO)
          << "colour " << c << " at " << x << ", " << y;
    }
  }
  const auto luminancia = [](gfx::Rgb c) {
    const auto lineal = [](uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineal(c.r) + 0.7152 * lineal(c.g) + 0.0722 * lineal(c.b);
  };
  EXPECT_GT((luminancia(referencia::RGB_TEXTO) + 0.05) / (luminancia(referencia::RGB) + 0.05), 4.5);
}

// The measurements of the last complete sweep: the sine's mean, rms and extremes.
TEST(Osciloscopio, TheMeasurementLinesGiveTheSinesValues) {
  std::vector<std::string> lineas;
  correr([&] {
    if (barrido == 3) {
      lineas = osciloscopio::lineas_de_medidas(0);
      simul4::request_stop();
    }
  });
  ASSERT_GE(lineas.size(), 2u);
  // rms 300 / sqrt 2 = 212.132; the mean of a whole period 0; extremes +-300.
  EXPECT_NE(lineas[1].find("eficaz 212.1"), std::string::npos) << lineas[1];
  EXPECT_NE(lineas[1].find("m\xA0x 300.000 V"), std::string::npos) << lineas[1];
  EXPECT_NE(lineas[1].find("m\xA1n -300.000 V"), std::string::npos) << lineas[1];
}

TEST(Osciloscopio, TheHelpListsSpaceRAndM) {
  std::string ayuda;
  for (const std::string& l : ucntrl::lineas_de_ayuda()) ayuda += l + "\n";
  EXPECT_NE(ayuda.find("  Espacio"), std::string::npos) << ayuda;
  EXPECT_NE(ayuda.find("  R "), std::string::npos) << ayuda;
  EXPECT_NE(ayuda.find("  M "), std::string::npos) << ayuda;
  EXPECT_NE(ayuda.find("referencia"), std::string::npos);
  EXPECT_NE(ayuda.find("medidas"), std::string::npos);
}

}  // namespace
