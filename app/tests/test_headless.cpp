// Tests of the program itself through its command line: the list, the errors, and
// headless runs of the simulations checked against physics computed here.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "experiments/common/registro.h"

namespace {

namespace fs = std::filesystem;

struct Salida {
  int codigo = -1;
  std::string out, err;
};

std::string leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs the program in a fresh folder of its own (it writes telvix.log there).
Salida correr(const std::string& argumentos, const std::string& antes = "") {
  static int n = 0;
  const fs::path dir = fs::temp_directory_path() / ("zarvel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  fs::create_directories(dir);
  const std::string cmd =
      "cd '" + dir.string() + "' && " + antes + "'" ZARVEL_BIN "' " + argumentos + " > out.txt 2> err.txt < /dev/null";
  const int status = std::system(cmd.c_str());
  Salida s;
  s.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.out = leer(dir / "out.txt");
  s.err = leer(dir / "err.txt");
  return s;
}

fs::path temporal(const std::string& nombre) {
  return fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + nombre);
}

// The read-outs printed after a headless run: label -> value.
std::map<std::string, double> lecturas(const std::string& out) {
  std::map<std::string, double> m;
  std::istringstream in(out);
  std::string linea;
  while (std::getline(in, linea)) {
    const auto t1 = linea.find('\t');
    const auto t2 = linea.find('\t', t1 + 1);
    if (t1 == std::string::npos || t2 == std::string::npos) continue;
    m[linea.substr(0, t1)] = std::stod(linea.substr(t1 + 1, t2 - t1 - 1));
  }
  return m;
}

struct Csv {
  std::vector<std::string> columnas;
  std::vector<std::vector<double>> filas;  // NaN where a step had no value
  int col(const std::string& nombre) const {
    for (size_t i = 0; i < columnas.size(); ++i) {
      if (columnas[i] == nombre) return static_cast<int>(i);
    }
    return -1;
  }
};

Csv leer_csv(const fs::path& p) {
  Csv c;
  std::istringstream in(leer(p));
  std::string linea;
  std::getline(in, linea);
  std::istringstream cab(linea);
  for (std::string campo; std::getline(cab, campo, ',');) c.columnas.push_back(campo);
  while (std::getline(in, linea)) {
    std::vector<double> fila;
    std::istringstream ls(linea);
    std::string campo;
    while (std::getline(ls, campo, ',')) fila.push_back(campo.empty() ? std::nan("") : std::stod(campo));
    while (fila.size() < c.columnas.size()) fila.push_back(std::nan(""));
    c.filas.push_back(fila);
  }
  return c;
}

// ---------------------------------------------------------------- command line
TEST(Programa, ListsTheThirtyTwoSimulations) {
  const Salida s = correr("--list");
  EXPECT_EQ(s.codigo, 0);
  int lineas = 0;
  std::istringstream in(s.out);
  for (std::string l; std::getline(in, l);) ++lineas;
  EXPECT_EQ(lineas, 32);
  EXPECT_NE(s.out.find("U_ZARVEL11\t1\tRectificador de media onda"), std::string::npos);
  EXPECT_NE(s.out.find("U_APEND02\tA\t"), std::string::npos);
}

TEST(Programa, HelpDescribesTheCommandLine) {
  const Salida s = correr("--help");
  EXPECT_EQ(s.codigo, 0);
  for (const char* opcion : {"--list", "--run", "--headless", "--sweeps", "--set", "--png", "--csv", "--canvas"}) {
    EXPECT_NE(s.out.find(opcion), std::string::npos) << opcion;
  }
}

TEST(Programa, WithoutADisplayTheWindowCannotOpenAndSaysWhy) {
  const auto t0 = std::chrono::steady_clock::now();
  const Salida s = correr("--run U_ZARVEL11", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("cannot open the graphics window"), std::string::npos) << s.err;
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(Programa, BadCommandLinesGiveOneLineAndCodeTwo) {
  for (const char* args : {"--bogus", "--run", "--run U_NADA --headless", "--run U_ZARVEL11 --sweeps 2"}) {
    const Salida s = correr(args);
    EXPECT_EQ(s.codigo, 2) << args;
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << args << ": " << s.err;
  }
}

TEST(Programa, AnUnknownParameterIsRefused) {
  const Salida s = correr("--run U_ZARVEL11 --headless --set BETA=3");
  EXPECT_EQ(s.codigo, 2);
  EXPECT_NE(s.err.find("BETA"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("ALPHA"), std::string::npos) << "names what it has: " << s.err;
}

// ---------------------------------------------------------------- U_ZARVEL11
// The half-wave rectifier as the circuit models it: the thyristor is 1 V in series with
// 0.1 ohm when on and with 10 kohm when off, the load 10 ohm; it fires at alpha and goes
// off when its current would reverse. Mean and first-harmonic rms of the load voltage.
struct MediaOnda {
  double media, u1;
};
MediaOnda media_onda(double alpha_grados) {
  const int n = 200000;
  const double alfa = alpha_grados * std::numbers::pi / 180;
  const double apagado = std::numbers::pi - std::asin(1.0 / 311.0);
  double suma = 0, a1 = 0, b1 = 0;
  for (int i = 0; i < n; ++i) {
    const double th = (i + 0.5) * 2 * std::numbers::pi / n;
    const bool conduce = th >= alfa && th < apagado;
    const double v = 10 * (311 * std::sin(th) - 1) / (conduce ? 10.1 : 10010.0);
    suma += v;
    a1 += v * std::cos(th);
    b1 += v * std::sin(th);
  }
  const double media = suma / n;
  a1 *= 2.0 / n;
  b1 *= 2.0 / n;
  return {media, std::sqrt((a1 * a1 + b1 * b1) / 2)};
}

TEST(ZARVEL11, ReadsTheMeanAndFirstHarmonicOfTheLoadVoltage) {
  const fs::path csv = temporal("z11.csv");
  const Salida s = correr("--run U_ZARVEL11 --headless --sweeps 2 --csv '" + csv.string() + "'");
  ASSERT_EQ(s.codigo, 0) << s.err;
  const auto l = lecturas(s.out);
  const MediaOnda esperado = media_onda(30);
  EXPECT_NEAR(l.at("Ud"), esperado.media, 0.02 * esperado.media);
  EXPECT_NEAR(l.at("U1"), esperado.u1, 0.02 * esperado.u1);
  EXPECT_NEAR(esperado.media, 91, 1.5);  // the values a student reads on the panel
  EXPECT_NEAR(esperado.u1, 106, 1.5);

  // Before the firing instant the load voltage (channel 1) is only the off-state leakage.
  const Csv c = leer_csv(csv);
  const int angulo = c.col("angle_deg"), carga = c.col("ch1");
  ASSERT_GE(carga, 0);
  int antes = 0;
  for (const auto& f : c.filas) {
    if (f[angulo] > 1 && f[angulo] < 29.5) {
      ++antes;
      EXPECT_LT(std::fabs(f[carga]), 0.35) << "at " << f[angulo] << " degrees";
    }
    if (f[angulo] > 31 && f[angulo] < 175) {
      // Conducting: the source less the thyristor's drop, within a step's change of the sine.
      const double fuente = 311 * std::sin(f[angulo] * std::numbers::pi / 180);
      EXPECT_NEAR(f[carga], (fuente - 1) * 10 / 10.1, 1.0) << "conducting at " << f[angulo];
    }
  }
  EXPECT_GT(antes, 100);
}

TEST(ZARVEL11, AFiringAngleBeyondTheControlIsClampedWithAWarning) {
  const Salida s = correr("--run U_ZARVEL11 --headless --set ALPHA=200");
  ASSERT_EQ(s.codigo, 0) << s.err;
  EXPECT_NE(s.err.find("warning"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("170"), std::string::npos) << s.err;
  EXPECT_EQ(lecturas(s.out).at("Disparo"), 170);
  EXPECT_NE(s.out.find("Disparo\t170\t\xC2\xBA"), std::string::npos) << "units in UTF-8: " << s.out;
}

TEST(ZARVEL11, WritesTheScreenAsAPng) {
  const fs::path png = temporal("z11.png");
  fs::remove(png);
  const Salida s = correr("--run U_ZARVEL11 --headless --png '" + png.string() + "' --canvas 1024x768");
  ASSERT_EQ(s.codigo, 0) << s.err;
  const std::string datos = leer(png);
  ASSERT_GT(datos.size(), 24u);
  EXPECT_EQ(datos.substr(1, 3), "PNG");
  auto be32 = [&](size_t i) {
    return (static_cast<unsigned char>(datos[i]) << 24) | (static_cast<unsigned char>(datos[i + 1]) << 16) |
           (static_cast<unsigned char>(datos[i + 2]) << 8) | static_cast<unsigned char>(datos[i + 3]);
  };
  EXPECT_EQ(be32(16), 1024u);
  EXPECT_EQ(be32(20), 768u);
}

// ---------------------------------------------------------------- U_2_DIODOS
TEST(DIODOS2, MeanOutputAndOneUpperAndOneLowerDiodeCarryTheLoad) {
  const fs::path csv = temporal("d2.csv");
  const Salida s = correr("--run U_2_DIODOS --headless --sweeps 2 --csv '" + csv.string() + "'");
  ASSERT_EQ(s.codigo, 0) << s.err;
  // Six-pulse envelope of the line voltages less two diode drops of 0.7 V.
  const double esperado = 3 * std::sqrt(3.0) * 311 / std::numbers::pi - 2 * 0.7;
  EXPECT_NEAR(lecturas(s.out).at("Ud_med."), esperado, 1.0);

  const Csv c = leer_csv(csv);
  const int angulo = c.col("angle_deg");
  int filas = 0;
  double integral = 0, duracion = 0, t_antes = -1, v_antes = 0;
  for (const auto& f : c.filas) {
    const double grados = std::fmod(f[angulo], 60.0);
    const double t = f[c.col("time_s")], v = f[c.col("ch0")];
    if (t_antes >= 0) {
      integral += 0.5 * (v + v_antes) * (t - t_antes);
      duracion += t - t_antes;
    }
    t_antes = t;
    v_antes = v;
    if (std::fabs(grados - 30) < 0.5) continue;  // the diodes commutate at 30, 90, 150 ...
    ++filas;
    // Channels 6..11 hold D1..D6 as 10 per ampere above their baselines -20, -40 ... -120.
    int superiores = 0, inferiores = 0;
    for (int k = 1; k <= 6; ++k) {
      const double i = (f[c.col("ch" + std::to_string(5 + k))] + 20 * k) / 10;
      const bool lleva = std::fabs(i - 1) < 0.01;
      EXPECT_TRUE(lleva || std::fabs(i) < 0.01) << "D" << k << " carries " << i << " A at " << f[angulo];
      if (lleva) ++(k % 2 == 1 ? superiores : inferiores);
    }
    EXPECT_EQ(superiores, 1) << "at " << f[angulo] << " degrees";
    EXPECT_EQ(inferiores, 1) << "at " << f[angulo] << " degrees";
  }
  EXPECT_GT(filas, 3000);
  EXPECT_NEAR(integral / duracion, esperado, 1.0);  // the traced output voltage agrees
}

// The picture of a one-sweep batch run of a unit that redraws its spectrum before it
// clears its traces holds both: the screenshot waits for the first frame with traces.
TEST(Programa, AOneSweepPictureHoldsTheSpectrumDrawnAtTheEndOfTheSweep) {
  const fs::path png = temporal("z55.png");
  fs::remove(png);
  const Salida s = correr("--run U_ZARVEL55 --headless --sweeps 1 --png '" + png.string() + "'");
  ASSERT_EQ(s.codigo, 0) << s.err;
  png_image imagen{};
  imagen.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&imagen, png.c_str())) << imagen.message;
  imagen.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(imagen));
  ASSERT_TRUE(png_image_finish_read(&imagen, nullptr, px.data(), 0, nullptr)) << imagen.message;
  ASSERT_EQ(imagen.width, 800u);
  // Red (colour 4) pixels in the lower half, left of the panel: the bars of the spectrum
  // (the current trace is in the upper half).
  int rojos = 0;
  for (unsigned y = 330; y < 580; ++y) {
    for (unsigned x = 40; x < 600; ++x) {
      const unsigned char* p = &px[3 * (y * imagen.width + x)];
      if (p[0] == 168 && p[1] == 0 && p[2] == 0) ++rojos;
    }
  }
  EXPECT_GT(rojos, 500) << "no spectrum bars in the picture";
}

TEST(Programa, ASimulationNotBuiltYetSaysSo) {
  // Any row of the registry still without its run procedure.
  const auto& tabla = registro::SIMULACIONES();
  const auto falta = std::find_if(tabla.begin(), tabla.end(), [](const auto& s) { return s.run == nullptr; });
  if (falta == tabla.end()) GTEST_SKIP() << "every simulation is built";
  const Salida s = correr("--run " + std::string(falta->unidad) + " --headless");
  EXPECT_EQ(s.codigo, 1);
  EXPECT_NE(s.err.find("not built yet"), std::string::npos) << s.err;
}

}  // namespace
