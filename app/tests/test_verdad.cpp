// Tests that a batch run tells the truth: its picture, its printout and its formulas are
// of one instant (the end of the last sweep); a --set lands on a value the panel can show
// and the unit uses; labels are found as typed (UTF-8 or the code page's bytes); a control
// that a scripted run creates later is waited for; the panel fits or the canvas is
// refused; a held screen says it waits; formatted output keeps the read-outs' decimals.
//
// Sections: [runs] [one instant] [--set] [theory] [panel layout] [hold] [settle]
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"

#include <png.h>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- [runs]
fs::path carpeta() {
  static const fs::path c = [] {
    fs::path p = fs::temp_directory_path() / ("zarvel-verdad-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return c;
}

struct Corrida {
  std::string salida;  // what standard output got
  std::string errores;  // what standard error got
};

// "--run UNIDAD --headless" with the options given, in this process.
Corrida correr(const std::string& unidad, const std::function<void(cli::Opciones&)>& opciones = {}) {
  const registro::Simulacion* s = registro::BUSCAR(unidad);
  EXPECT_NE(s, nullptr) << unidad;
  cli::Opciones o;
  o.accion = cli::Accion::Ejecutar;
  o.unidad = unidad;
  o.headless = true;
  o.barridos = 1;
  if (opciones) opciones(o);
  std::ostringstream out;
  testing::internal::CaptureStderr();
  const int rc = s == nullptr ? -1 : arranque::EJECUTAR_SIN_VENTANA(*s, o, out);
  Corrida c{out.str(), testing::internal::GetCapturedStderr()};
  EXPECT_EQ(rc, 0) << unidad << ": " << c.errores;
  return c;
}

std::vector<std::string> campos(const std::string& linea) {
  std::vector<std::string> f(1);
  for (char c : linea) {
    if (c == '\t') {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

std::vector<std::vector<std::string>> lineas(const std::string& salida) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(salida);
  std::string l;
  while (std::getline(in, l)) out.push_back(campos(l));
  return out;
}

std::vector<std::string> todas() {
  std::vector<std::string> v;
  for (const registro::Simulacion& s : registro::SIMULACIONES()) v.emplace_back(s.unidad);
  return v;
}

ucntrl::TCTRLBOTONVAR* control_rotulado(const std::string& etiqueta) {
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c);
    if (v != nullptr && v->TEXTO1.find(etiqueta) != std::string::npos) return v;
  }
  return nullptr;
}

// A screen rectangle of the framebuffer (canvas size, scale 1).
std::vector<uint8_t> region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> r;
  const std::vector<uint8_t>& fb = gfx::framebuffer();
  const int ancho = gfx::GETMAXX() + 1;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) r.push_back(fb[static_cast<size_t>(y) * ancho + x]);
  return r;
}

// A picture as RGB rows.
struct Imagen {
  int ancho = 0;
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> region(int x1, int y1, int x2, int y2) const {
    std::vector<uint8_t> r;
    for (int y = y1; y <= y2; ++y)
      r.insert(r.end(), rgb.begin() + 3 * (y * ancho + x1), rgb.begin() + 3 * (y * ancho + x2 + 1));
    return r;
  }
};

Imagen leer_png(const fs::path& camino) {
  png_image imagen{};
  imagen.version = PNG_IMAGE_VERSION;
  Imagen out;
  EXPECT_TRUE(png_image_begin_read_from_file(&imagen, camino.c_str())) << imagen.message;
  imagen.format = PNG_FORMAT_RGB;
  out.ancho = static_cast<int>(imagen.width);
  out.rgb.resize(PNG_IMAGE_SIZE(imagen));
  EXPECT_TRUE(png_image_finish_read(&imagen, nullptr, out.rgb.data(), 0, nullptr)) << imagen.message;
  return out;
}

// ---------------------------------------------------------------- [one instant]
// The picture of a one-sweep run shows in every read-out field the text printed for it:
// each field is written again with the printed value and must come out pixel for pixel
// the same. The time read-out is the end of the sweep, not the start of the next.
class UnInstante : public testing::TestWithParam<std::string> {};

TEST_P(UnInstante, ElDibujoMuestraLoQueSeImprime) {
  const fs::path dibujo = carpeta() / "instante.png", escrito = carpeta() / "escrito.png";
  const Corrida c = correr(GetParam(), [&](cli::Opciones& o) { o.png = dibujo.string(); });
  ASSERT_NE(ucntrl::DISPLAYS, nullptr);
  const auto impresas = lineas(c.salida);
  // Every field written again, over the screen as the run left it, with the value printed.
  struct Campo {
    int y0;
    std::string etiqueta, texto;
  };
  std::vector<Campo> campos_escritos;
  std::vector<double> impresos(2 * ucntrl::DISPLAYS->LISTA.size());
  size_t k = 0;
  for (ucntrl::PCTRL p : ucntrl::DISPLAYS->LISTA) {
    auto* d = dynamic_cast<ucntrl::TCTRLVER2VAR*>(p);
    if (d == nullptr) continue;
    double* originales[2] = {d->PVAR1, d->PVAR2};
    for (int cual = 0; cual < 2; ++cual, ++k) {
      ASSERT_LT(k, impresas.size()) << c.salida;
      const std::string& texto = impresas[k][1];
      impresos[k] = std::stod(texto);
      // A time read-out shows the end of the sweep.
      if (originales[cual] == &variable::T) {
        const int decimales = static_cast<int>(texto.size() - texto.find('.') - 1);
        EXPECT_NEAR(impresos[k], variable::TFINAL, std::pow(10.0, -decimales)) << impresas[k][0];
      }
      campos_escritos.push_back({ucntrl::y_renglon(d->RENGLON) + (cual == 0 ? 3 : 22), impresas[k][0], texto});
    }
    d->PVAR1 = &impresos[k - 2];
    d->PVAR2 = &impresos[k - 1];
    d->VALOR_MOSTRADO1 = d->VALOR_MOSTRADO2 = std::nan("");
    d->ACTUARONKEY(ucntrl::SIN_TECLA);
    d->PVAR1 = originales[0];
    d->PVAR2 = originales[1];
  }
  ASSERT_FALSE(campos_escritos.empty());
  ASSERT_TRUE(gfx::save_png(escrito.string()));
  const Imagen a = leer_png(dibujo), b = leer_png(escrito);
  const int mx = gfx::GETMAXX();
  for (const Campo& f : campos_escritos) {
    EXPECT_TRUE(a.region(mx - 90, f.y0, mx - 39, f.y0 + 15) == b.region(mx - 90, f.y0, mx - 39, f.y0 + 15))
        << f.etiqueta << ": the picture does not show the " << f.texto << " printed";
  }
  fs::remove(dibujo);
  fs::remove(escrito);
}

INSTANTIATE_TEST_SUITE_P(Unidades, UnInstante,
                         testing::Values("U_4_RECTI", "U_ZARVEL55", "U_ZARVEL31", "U_6_P12_I", "U_4_HVDC",
                                         "U_ZARVEL52", "U_4_CARAC2", "U_2_DIODOS"),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// ---------------------------------------------------------------- [--set]
// A value between a control's steps goes to the nearest value the steps reach (from the
// initial value or from a limit), with a warning; the unit then uses what the panel shows.
struct Paso {
  const char* unidad;
  const char* nombre;
  double pedido;
  const char* etiqueta;  // part of the control's label
  double usado;          // the value the steps reach nearest to it
  bool aviso;
};

TEST(Set, UnValorEntrePasosVaAlPasoQueMuestraElPanel) {
  const Paso casos[] = {
      {"U_ZARVEL55", "ID", 2.5, "Id", 2.0, true},           // 1 to 5 by 1: 2 and 3 as near, the lower
      {"U_ZARVEL55", "ID", 2.6, "Id", 3.0, true},
      {"U_APEND01", "NUMERODEFUNCION", 1.5, "Sel", 1.0, true},
      {"U_ZARVEL52", "CONTROL", 25.0, "\xE0", 20.0, true},  // 20 to 340 by 10
      {"U_ZARVEL52", "CONTROL", 26.0, "\xE0", 30.0, true},
      {"U_6_P12_I", "ALPHA", 30.0, "Disparo", 30.0, false},  // 1 to 90 by 2 from 15: 30 from 90 down
      {"U_6_P12_I", "ALPHA", 90.0, "Disparo", 90.0, false},  // the limit itself
      {"U_ZARVEL39", "ALPHA", 89.7, "Disparo", 89.8, true},  // 80 to 100 by 1 from 89.8
      {"U_ZARVEL39", "ALPHA", 95.0, "Disparo", 95.0, false},
      {"U_APEND02", "T", 3.26, "T", 3.3, true},              // by 0.1 from 3.3
  };
  for (const Paso& p : casos) {
    SCOPED_TRACE(std::string(p.unidad) + " " + p.nombre + "=" + std::to_string(p.pedido));
    const Corrida c = correr(p.unidad, [&](cli::Opciones& o) { o.sets = {{p.nombre, p.pedido}}; });
    ucntrl::TCTRLBOTONVAR* v = control_rotulado(p.etiqueta);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->VALOR, p.usado, 1e-9);
    // What the panel shows is what the unit was given.
    EXPECT_DOUBLE_EQ(std::stod(ucntrl::formato(v->VALOR, 0, v->DECI)), v->VALOR);
    EXPECT_DOUBLE_EQ(*v->PVAR, v->VALOR * v->FACTOR);
    EXPECT_EQ(c.errores.find("is not a value the control steps to") != std::string::npos, p.aviso) << c.errores;
  }
}

// The unit computes with the value set: 55's harmonics with 3 A, 52's split of 30 degrees.
TEST(Set, LaUnidadCalculaConElValorMostrado) {
  correr("U_ZARVEL52", [](cli::Opciones& o) { o.sets = {{"CONTROL", 26.0}}; });
  const auto l = protocolo::LECTURAS();
  double a1 = NAN, a2 = NAN;
  for (const protocolo::Lectura& x : l) {
    if (x.etiqueta == "\xE0" "1") a1 = x.valor;
    if (x.etiqueta == "\xE0" "2") a2 = x.valor;
  }
  EXPECT_DOUBLE_EQ(a1 + a2, 30.0) << "the two angles add up to the control's value";
}

// A label typed in UTF-8 names the control as its code page bytes do.
TEST(Set, UnaEtiquetaEnUtf8OEnElCodigoDePagina) {
  const struct {
    const char* unidad;
    std::string nombre;
  } casos[] = {
      {"U_ZARVEL51", "\xCE\xB1"},                          // α
      {"U_ZARVEL51", "\xE0"},                              // byte 224
      {"U_ZARVEL52", "\xCE\xB1" "1 + \xCE\xB1" "2"},       // α1 + α2
      {"U_ZARVEL52", "\xE0" "1 + \xE0" "2"},
      {"U_4_RECTI", "alpha"},                              // blanks and case ignored
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.unidad) + " '" + c.nombre + "'");
    const Corrida r = correr(c.unidad, [&](cli::Opciones& o) { o.sets = {{c.nombre, 30.0}}; });
    bool hallado = false;
    for (ucntrl::PCTRL p : ucntrl::CONTROLES->LISTA) {
      if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(p); v != nullptr && v->VALOR == 30.0) hallado = true;
    }
    EXPECT_TRUE(hallado) << r.errores;
  }
}

// A control that the scripted run of U_4_FALLA creates at 55 ms: too short a run is
// refused with that explanation (not "it has none"); a run that reaches it sets it there.
TEST(Set, UnControlQueApareceDespuesEnElGuion) {
  const auto corta = [] {
    cli::Opciones o;
    o.accion = cli::Accion::Ejecutar;
    o.unidad = "U_4_FALLA";
    o.headless = true;
    o.barridos = 2;
    o.sets.emplace_back("Id=Cte", 4.0);
    std::ostringstream out;
    arranque::EJECUTAR_SIN_VENTANA(*registro::BUSCAR("U_4_FALLA"), o, out);
  };
  EXPECT_EXIT(corta(), testing::ExitedWithCode(2), "Id=Cte is a control that appears only later in this run .*sweep 3.*--sweeps 3");
  const Corrida c = correr("U_4_FALLA", [](cli::Opciones& o) {
    o.barridos = 4;
    o.sets = {{"ID", 4.0}};
  });
  EXPECT_NE(c.errores.find("it is set to 4 when it appears"), std::string::npos) << c.errores;
  ucntrl::TCTRLBOTONVAR* v = control_rotulado("Id=Cte");
  ASSERT_NE(v, nullptr);
  EXPECT_DOUBLE_EQ(v->VALOR, 4.0);
  EXPECT_NE(c.salida.find("Id=Cte\t4.0\tA"), std::string::npos) << c.salida;
}

// ---------------------------------------------------------------- [theory]
// Without inductance the 12-pulse harmonics are exactly 1/h at every firing angle: the
// overlap left by rounding (1e-14 degrees) must give the limit, not 0/0.
TEST(Teoria, ArmonicosDoceSinSolapeEnCadaAngulo) {
  for (double alpha = 0; alpha <= 90.0; alpha += 1.0) {
    const double u = std::acos(std::cos(alpha * M_PI / 180.0)) * 180.0 / M_PI - alpha;  // 0 and its rounding
    for (int h : {1, 5, 7, 11, 13}) {
      EXPECT_NEAR(puente3::ARMONICO_CON_SOLAPE(h, alpha, u), 1.0 / h, 1e-9) << "alpha " << alpha << " h " << h;
    }
  }
  EXPECT_TRUE(std::isnan(puente3::ARMONICO_CON_SOLAPE(11, 30.0, std::nan(""))))
      << "a commutation that cannot complete has no harmonic";
  // Just above the cut the formula itself is within 1e-6 of the limit.
  EXPECT_NEAR(puente3::ARMONICO_CON_SOLAPE(13, 0.0, 1.0e-3), 1.0 / 13, 1e-6);
}

// The --theory column, as text, at every angle of the 12-pulse unit without inductance: a
// value with the read-out's three decimals, "-" only past the limit its formula states.
TEST(Teoria, DocePulsosSinInductanciaNuncaSinValor) {
  for (int alpha = 1; alpha <= 89; alpha += 2) {
    const Corrida c = correr("U_6_PUL12", [&](cli::Opciones& o) {
      o.teoria = true;
      o.sets = {{"ALPHA", static_cast<double>(alpha)}};
    });
    for (const auto& f : lineas(c.salida)) {
      if (f[0] != "I11/I1" && f[0] != "I13/I1") continue;
      ASSERT_EQ(f.size(), 4u);
      // Past 75 degrees the R-L load's current breaks, as the formula says: no value there.
      EXPECT_EQ(f[3], alpha > 75 ? "-" : f[0] == "I11/I1" ? "0.091" : "0.077") << "alpha " << alpha;
    }
  }
}

// Every unit: the theory column has exactly the decimals of the read-out beside it.
TEST(Teoria, LaColumnaConLosDecimalesDeLaLectura) {
  for (const std::string& u : todas()) {
    SCOPED_TRACE(u);
    const Corrida c = correr(u, [](cli::Opciones& o) { o.teoria = true; });
    for (const auto& f : lineas(c.salida)) {
      if (f.size() != 4 || f[3] == "-") continue;
      const auto decimales = [](const std::string& s) {
        const size_t p = s.find('.');
        return p == std::string::npos ? 0 : static_cast<int>(s.size() - p - 1);
      };
      EXPECT_EQ(decimales(f[3]), decimales(f[1])) << f[0] << ": " << f[1] << " beside " << f[3];
    }
  }
}

// The T window: an equation that defines its label implicitly is not written "u = cos(...) = ...".
TEST(Teoria, EncabezadoDeUnaEcuacionImplicita) {
  EXPECT_EQ(protocolo::ENCABEZADO_DE_TEORIA("u", "cos(\xE0+u) = cos \xE0 - wL\xFAI"), "u de cos(\xE0+u) = cos \xE0 - wL\xFAI");
  EXPECT_EQ(protocolo::ENCABEZADO_DE_TEORIA("Ud", "1.35\xFAU\xFA" "cos \xE0 = 514.4\xFA" "cos \xE0"),
            "Ud = 1.35\xFAU\xFA" "cos \xE0 = 514.4\xFA" "cos \xE0");
  EXPECT_EQ(protocolo::ENCABEZADO_DE_TEORIA("Gama", "180 - \xE0 - u = \xE1 - u"), "Gama = 180 - \xE0 - u = \xE1 - u");
  EXPECT_EQ(protocolo::ENCABEZADO_DE_TEORIA("u", "L = Lcc, u = 3"), "u = L = Lcc, u = 3") << "only left of the '='";
  // On the units: no heading says that an angle equals a cosine.
  for (const char* u : {"U_4_RECTI", "U_4_MODINV", "U_6_P12_I", "U_ZARVEL55", "U_4_CARAC1"}) {
    correr(u, [](cli::Opciones& o) { o.teoria = true; });
    for (const std::string& l : protocolo::LINEAS_DE_TEORIA())
      EXPECT_EQ(l.find("= cos("), std::string::npos) << u << ": " << l;
  }
}

// ---------------------------------------------------------------- [panel layout]
// At 640x480 and 800x600 every unit either lays its panel out with nothing overlapping, or
// refuses the canvas with the size it needs. Overlap shows as order: the panel drawn again
// item by item forwards and backwards gives the same picture only where no two items
// share a pixel.
class Panel : public testing::TestWithParam<std::string> {};

std::vector<uint8_t> panel_dibujado(bool al_reves) {
  std::vector<ucntrl::PCTRL> items;
  for (ucntrl::PCONTROLES p : {ucntrl::CONTROLES, ucntrl::DISPLAYS})
    for (ucntrl::PCTRL c : p->LISTA) items.push_back(c);
  if (al_reves) std::reverse(items.begin(), items.end());
  if (al_reves) ucntrl::WRITECARTEL();
  for (ucntrl::PCTRL c : items) c->REDIBUJAR();
  if (!al_reves) ucntrl::WRITECARTEL();
  const int mx = gfx::GETMAXX();
  return region(mx - 150, 0, mx, gfx::GETMAXY());
}

TEST_P(Panel, NadaSeSuperponeOLaPantallaSeRechaza) {
  for (const auto& [ancho, alto] : {std::pair{640, 480}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(ancho) + "x" + std::to_string(alto));
    const registro::Simulacion* s = registro::BUSCAR(GetParam());
    cli::Opciones o;
    o.accion = cli::Accion::Ejecutar;
    o.unidad = GetParam();
    o.headless = true;
    o.barridos = 1;
    o.ancho = ancho;
    o.alto = alto;
    const bool cabe = [&] {
      // The layout is known once the panel is built: run and see, in a child process,
      // whether the canvas was refused.
      const std::string cmd = std::string(ZARVEL_BIN) + " --run " + GetParam() + " --headless --canvas " +
                              std::to_string(ancho) + "x" + std::to_string(alto) + " > /dev/null 2> " +
                              (carpeta() / "err.txt").string();
      const int status = std::system(cmd.c_str());
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    if (!cabe) {
      std::ifstream in(carpeta() / "err.txt");
      const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(ancho, 640) << "800x600 holds every unit: " << err;
      EXPECT_NE(err.find("is too small for this simulation's panel"), std::string::npos) << err;
      EXPECT_NE(err.find("--canvas"), std::string::npos) << err;
      continue;
    }
    std::ostringstream out;
    ASSERT_EQ(arranque::EJECUTAR_SIN_VENTANA(*s, o, out), 0);
    EXPECT_TRUE(ucntrl::PANEL_CABE());
    // Every row above the bottom of the canvas, the buttons whole inside the panel frame.
    const std::vector<uint8_t> adelante = panel_dibujado(false);
    const fs::path a = carpeta() / (GetParam() + "_adelante.png"), b = carpeta() / (GetParam() + "_atras.png");
    gfx::save_png(a.string());
    const std::vector<uint8_t> atras = panel_dibujado(true);
    gfx::save_png(b.string());
    size_t distintos = 0;
    int y_min = 1 << 20, y_max = -1, x_min = 1 << 20, x_max = -1;
    for (size_t i = 0; i < adelante.size(); ++i) {
      if (adelante[i] == atras[i]) continue;
      ++distintos;
      const int x = static_cast<int>(i % 151), y = static_cast<int>(i / 151);
      y_min = std::min(y_min, y), y_max = std::max(y_max, y), x_min = std::min(x_min, x), x_max = std::max(x_max, x);
    }
    EXPECT_EQ(distintos, 0u) << "pixels that two panel items both draw, within x " << x_min << ".." << x_max
                             << " (from the column's left edge), y " << y_min << ".." << y_max << ": see " << a
                             << " and " << b;
    if (distintos == 0) {
      fs::remove(a);
      fs::remove(b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Todas, Panel, testing::ValuesIn(todas()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// ---------------------------------------------------------------- [hold]
// A unit that redraws only when a control changes says so while it holds: white text
// between " SALIR" and the caption, absent while a sweep is drawn, gone once a control
// has changed and the next sweep runs.
class Retenida : public testing::TestWithParam<std::string> {};

int blancos_del_aviso() {
  const int mx = gfx::GETMAXX(), my = gfx::GETMAXY();
  int n = 0;
  for (uint8_t p : region(mx - 143, my - 86, mx - 15, my - 70)) n += p == 15;
  return n;
}

TEST_P(Retenida, DiceQueEsperaUnCambio) {
  protocolo::REINICIAR();
  gfx::configure({gfx::Backend::Headless, 800, 600, false});
  static int polls = 0, con_aviso = 0, fase = 0, aviso_en_barrido = 0, aviso_despues = -1;
  static double t_antes = -1;
  static fs::path dibujo;
  polls = con_aviso = fase = aviso_en_barrido = 0;
  aviso_despues = -1;
  t_antes = -1;
  dibujo = carpeta() / (GetParam() + "_retenida.png");
  gfx::headless::set_poll_hook([] {
    ++polls;
    const int blancos = blancos_del_aviso();
    const double f = (variable::T - variable::TINICIAL) / (variable::TFINAL - variable::TINICIAL);
    const bool en_medio = f > 0.2 && f < 0.8 && variable::T != t_antes;  // a sweep running
    t_antes = variable::T;
    if (fase == 0) {
      if (en_medio && blancos > 0) ++aviso_en_barrido;
      if (blancos > 0 && ++con_aviso == 20) {
        gfx::save_png(dibujo.string());
        // A control changes: the first variable control one step away.
        for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
          if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c)) {
            v->FIJAR(v->VALOR + v->INCR <= v->maximo() ? v->VALOR + v->INCR : v->VALOR - v->INCR);
            break;
          }
        }
        fase = 1;
      }
    } else if (fase == 1 && en_medio) {
      aviso_despues = blancos;
      fase = 2;
    } else if (fase == 2 || polls > 200000) {
      gfx::headless::request_close();
    }
  });
  registro::BUSCAR(GetParam())->run();
  gfx::headless::set_poll_hook({});
  EXPECT_GE(con_aviso, 20) << "the held screen never said it waits";
  EXPECT_EQ(aviso_en_barrido, 0) << "the note showed while a sweep ran";
  EXPECT_EQ(aviso_despues, 0) << "the note stayed once a control had changed";
  protocolo::REINICIAR();
  if (!HasFailure()) fs::remove(dibujo);
}

INSTANTIATE_TEST_SUITE_P(Unidades, Retenida,
                         testing::Values("U_ZARVEL51", "U_ZARVEL52", "U_ZARVEL55", "U_APEND01", "U_APEND02"),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// ---------------------------------------------------------------- [settle]
// The slow L-E-R units: a settle run ends in the steady state that 600 sweeps reach. The
// mean read-outs of that state still swing from sweep to sweep (38's <iD> between 7.0 and
// 7.2 A over some tens of sweeps: where the steps fall in the sampling window), so the
// settled value must lie within half a unit of its last decimal of the band that the last
// hundred of 600 sweeps span, not of one of them.
TEST(Estabilizar, ComoSeiscientosBarridos) {
  const struct {
    const char* unidad;
    std::vector<std::string> medias;
  } casos[] = {{"U_ZARVEL37", {"<uD(t)>", "<iD(t)>"}}, {"U_ZARVEL38", {"<Ud>", "<iD>"}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.unidad);
    const Corrida estable = correr(c.unidad, [](cli::Opciones& o) { o.estabilizar = true; });
    EXPECT_NE(estable.errores.find("steady state after"), std::string::npos) << estable.errores;
    const std::vector<protocolo::Lectura> asentadas = protocolo::LECTURAS();
    // 600 sweeps, the read-outs of each of the last hundred kept.
    protocolo::REINICIAR();
    gfx::configure({gfx::Backend::Headless, 800, 600, false});
    protocolo::Lote& lote = protocolo::LOTE();
    lote.activo = true;
    lote.barridos = 600;
    static std::vector<std::vector<protocolo::Lectura>> ultimas;
    ultimas.clear();
    lote.entre_barridos = [](int hechos) {
      if (hechos > 500) ultimas.push_back(protocolo::LECTURAS());
    };
    registro::BUSCAR(c.unidad)->run();
    ultimas.push_back(protocolo::LECTURAS());
    ASSERT_EQ(ultimas.size(), 100u);
    int comparadas = 0;
    for (size_t i = 0; i < asentadas.size(); ++i) {
      const protocolo::Lectura& l = asentadas[i];
      if (std::find(c.medias.begin(), c.medias.end(), l.etiqueta) == c.medias.end()) continue;
      ++comparadas;
      double menor = INFINITY, mayor = -INFINITY;
      for (const auto& u : ultimas) {
        ASSERT_EQ(u[i].etiqueta, l.etiqueta);
        menor = std::min(menor, u[i].valor);
        mayor = std::max(mayor, u[i].valor);
      }
      const double media = 0.5 * std::pow(10.0, -l.decimales);
      std::printf("%s %s: settled %.4f, sweeps 501..600 between %.4f and %.4f\n", c.unidad, l.etiqueta.c_str(), l.valor,
                  menor, mayor);
      EXPECT_GE(l.valor, menor - media) << l.etiqueta << " settled below the band " << menor << " .. " << mayor;
      EXPECT_LE(l.valor, mayor + media) << l.etiqueta << " settled above the band " << menor << " .. " << mayor;
    }
    EXPECT_EQ(comparadas, 2);
  }
}

}  // namespace
