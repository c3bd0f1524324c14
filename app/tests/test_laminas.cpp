// Handouts from the command line, through the program itself: parameter sweeps against the
// closed forms, the harmonic table against a DFT of the run's own CSV, the evenly sampled
// CSV against the uneven one, print figures, and the refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double PI = std::numbers::pi;
constexpr double W = 2 * PI * 50;
constexpr double VPICO = 311.0;                     // phase voltage, peak
const double UD0 = 3 * std::sqrt(3.0) * VPICO / PI;  // 1.35 U = 514.4 V
const double VLINEA = std::sqrt(3.0) * VPICO;

double rad(double grados) { return grados * PI / 180; }

std::string contenido(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Corrida {
  int codigo;
  std::string out, err;
  fs::path dir;
};

const std::string REDIRECCIONES = "> out.txt 2> err.txt < /dev/null";

// The program in a fresh folder under the temporary one; `antes`: shell text before it.
Corrida correr(const std::string& argumentos, const std::string& antes = "",
               const std::string& redirecciones = REDIRECCIONES) {
  static int n = 0;
  const fs::path dir = fs::temp_directory_path() / ("zarvel-laminas-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  fs::create_directories(dir);
  const std::string cmd = "cd '" + dir.string() + "' && " + antes + "'" ZARVEL_BIN "' " + argumentos + " " +
                          redirecciones;
  const int status = std::system(cmd.c_str());
  Corrida c{WIFEXITED(status) ? WEXITSTATUS(status) : -1, contenido(dir / "out.txt"), contenido(dir / "err.txt"), dir};
  fs::remove(dir / "out.txt");
  fs::remove(dir / "err.txt");
  return c;
}

std::set<std::string> archivos(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// A table: header cells, then rows of cells; `sep` separates them.
struct Tabla {
  std::vector<std::string> cabecera;
  std::vector<std::vector<std::string>> filas;
  size_t columna(const std::string& nombre) const {
    const auto it = std::find(cabecera.begin(), cabecera.end(), nombre);
    EXPECT_NE(it, cabecera.end()) << "no column " << nombre;
    return static_cast<size_t>(it - cabecera.begin());
  }
  double valor(size_t fila, const std::string& nombre) const {
    const std::string& s = filas.at(fila).at(columna(nombre));
    return s.empty() || s == "-" ? NAN : std::stod(s);
  }
};

std::vector<std::string> celdas(const std::string& linea, char sep) {
  std::vector<std::string> out;
  std::string celda;
  bool comillas = false;
  for (char c : linea) {
    if (c == '"') {
      comillas = !comillas;
    } else if (c == sep && !comillas) {
      out.push_back(celda);
      celda.clear();
    } else {
      celda += c;
    }
  }
  out.push_back(celda);
  return out;
}

Tabla tabla(const std::string& texto, char sep) {
  Tabla t;
  std::istringstream in(texto);
  std::string linea;
  std::getline(in, linea);
  t.cabecera = celdas(linea, sep);
  while (std::getline(in, linea)) t.filas.push_back(celdas(linea, sep));
  return t;
}

// A column of a CSV of traces as (t, y) points, its empty cells left out.
std::vector<std::pair<double, double>> serie(const Tabla& t, const std::string& nombre) {
  std::vector<std::pair<double, double>> out;
  const size_t c = t.columna(nombre);
  for (const auto& f : t.filas) {
    if (c < f.size() && !f[c].empty()) out.emplace_back(std::stod(f[0]), std::stod(f[c]));
  }
  return out;
}

// Linear interpolation between the points around x; the end values beyond them.
double interpolar(const std::vector<std::pair<double, double>>& s, double x) {
  if (x <= s.front().first) return s.front().second;
  if (x >= s.back().first) return s.back().second;
  const auto j = std::upper_bound(s.begin(), s.end(), x, [](double v, const auto& p) { return v < p.first; });
  const auto& [x1, y1] = *(j - 1);
  const auto& [x2, y2] = *j;
  return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

// The pixels-per-metre of a PNG's pHYs chunk (0: none), and its size.
struct Png {
  unsigned ancho = 0, alto = 0, por_metro = 0;
  std::vector<uint8_t> rgb;
};
Png leer_png(const fs::path& p) {
  Png out;
  const std::string d = contenido(p);
  for (size_t i = 8; i + 12 <= d.size();) {
    const auto be = [&d](size_t k) {
      return (uint32_t(uint8_t(d[k])) << 24) | (uint32_t(uint8_t(d[k + 1])) << 16) | (uint32_t(uint8_t(d[k + 2])) << 8) |
             uint32_t(uint8_t(d[k + 3]));
    };
    const uint32_t n = be(i);
    if (d.compare(i + 4, 4, "pHYs") == 0 && be(i + 8) == be(i + 12) && d[i + 16] == 1) out.por_metro = be(i + 8);
    i += 12 + n;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&img, d.data(), d.size()) == 0) return out;
  img.format = PNG_FORMAT_RGB;
  out.ancho = img.width;
  out.alto = img.height;
  out.rgb.resize(PNG_IMAGE_SIZE(img));
  png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr);
  return out;
}

unsigned por_metro(double escala) { return static_cast<unsigned>(std::lround(96 * escala / 0.0254)); }

// ---------------------------------------------------------------- sweeps
// The constant-current bridge over alpha: its mean is 514.4 cos(alpha) less two
// conducting thyristors of 1 mV + 10 uohm at 10 A; the 128-point window allows a jump's
// worth of error (the line voltage over 256) and the read-out's rounding to a volt.
TEST(Barrido, ZARVEL31MeanAgainstTheCosineOfAlpha) {
  const Corrida c = correr("--run U_ZARVEL31 --headless --theory --sweep ALPHA=0:150:30 --sweep-csv s.csv --sweep-png s.png");
  ASSERT_EQ(c.codigo, 0) << c.err;
  const Tabla t = tabla(c.out, '\t');
  ASSERT_GE(t.cabecera.size(), 3u);
  EXPECT_EQ(t.cabecera[0], "ALPHA [º]");
  EXPECT_EQ(t.cabecera[1], "Ud [V]");
  EXPECT_EQ(t.cabecera[2], "Ud formula [V]");
  const std::vector<double> alphas = {0, 30, 60, 90, 120, 150};
  ASSERT_EQ(t.filas.size(), alphas.size()) << c.out;
  for (size_t i = 0; i < alphas.size(); ++i) {
    SCOPED_TRACE(alphas[i]);
    EXPECT_EQ(t.valor(i, "ALPHA [º]"), alphas[i]);
    const double esperado = UD0 * std::cos(rad(alphas[i])) - 2 * (0.001 + 0.00001 * 10);
    EXPECT_NEAR(t.valor(i, "Ud [V]"), esperado, VLINEA / 256 + 0.5);
    EXPECT_NEAR(t.valor(i, "Ud formula [V]"), UD0 * std::cos(rad(alphas[i])), 0.5);
    // A progress line per value on standard error.
    EXPECT_NE(c.err.find("ALPHA=" + std::to_string(static_cast<int>(alphas[i])) + " (" + std::to_string(i + 1) + " of 6)"),
              std::string::npos) << c.err;
  }
  // The CSV is the same table.
  std::string csv = c.out;
  std::replace(csv.begin(), csv.end(), '\t', ',');
  EXPECT_EQ(contenido(c.dir / "s.csv"), csv);
  const Png p = leer_png(c.dir / "s.png");
  EXPECT_EQ(p.ancho, 800u);
  EXPECT_EQ(p.alto, 600u);
  EXPECT_EQ(p.por_metro, por_metro(1));
  EXPECT_EQ(archivos(c.dir), (std::set<std::string>{"s.csv", "s.png", "telvix.log"}));
  fs::remove_all(c.dir);
}

// The bridge with series inductances over L at alpha 30, 1 A: cos(alpha + u) = cos(alpha)
// - 2 W L I / (sqrt(3) 311), and a mean 3 W L I / pi lower, less two thyristors (2.2 V).
TEST(Barrido, RECTIOverlapAgainstTheCommutationInductance) {
  const Corrida c = correr("--run U_4_RECTI --headless --set ALPHA=30 --sweep L_CONMU=10:100:30");
  ASSERT_EQ(c.codigo, 0) << c.err;
  const Tabla t = tabla(c.out, '\t');
  const std::vector<double> inductancias = {10, 40, 70, 100};
  ASSERT_EQ(t.filas.size(), inductancias.size()) << c.out;
  EXPECT_EQ(t.cabecera[0], "L_CONMU [mH]");
  for (size_t i = 0; i < inductancias.size(); ++i) {
    SCOPED_TRACE(inductancias[i]);
    const double l = inductancias[i] / 1000;
    EXPECT_EQ(t.valor(i, "L_CONMU [mH]"), inductancias[i]);
    EXPECT_EQ(t.valor(i, "Alpha [º]"), 30) << "the other --set is held";
    const double u = std::acos(std::cos(rad(30)) - 2 * W * l / (std::sqrt(3.0) * VPICO)) * 180 / PI - 30;
    EXPECT_NEAR(t.valor(i, "u [º]"), u, 0.06);
    const double ud = UD0 * std::cos(rad(30)) - 3 * W * l / PI - 2.2;
    EXPECT_NEAR(t.valor(i, "Ud_med. [V]"), ud, 0.01 * ud);
  }
  fs::remove_all(c.dir);
}

// ---------------------------------------------------------------- harmonic table
// The diode bridge's phase current (iR of the CSV, the signal of its spectrum memory),
// read at the memory's 1024 instants of the 20 ms window and transformed here; THD over
// harmonics 2 .. 512. A 120-degree block has a THD of sqrt(pi^2 / 9 - 1) = 31.08 %.
TEST(Armonicos, DIODOS2AgainstADftOfItsCsv) {
  const Corrida c = correr("--run U_2_DIODOS --headless --settle --harmonics h.csv --csv t.csv");
  ASSERT_EQ(c.codigo, 0) << c.err;
  const auto ir = serie(tabla(contenido(c.dir / "t.csv"), ','), "iR [A]");
  ASSERT_GT(ir.size(), 100u);
  constexpr int N = 1024;
  std::vector<double> x(N);
  for (int k = 0; k < N; ++k) x[k] = interpolar(ir, k * 0.02 / N);
  std::vector<double> amplitud(N / 2 + 1), fase(N / 2 + 1);
  for (int h = 1; h <= N / 2; ++h) {
    double a = 0, b = 0;
    for (int k = 0; k < N; ++k) {
      a += x[k] * std::cos(2 * PI * h * k / N);
      b += x[k] * std::sin(2 * PI * h * k / N);
    }
    const double escala = h == N / 2 ? 1.0 / N : 2.0 / N;
    amplitud[h] = std::hypot(a, b) * escala;
    fase[h] = -std::atan2(b, a) * 180 / PI;
  }
  double resto = 0;
  for (int h = 2; h <= N / 2; ++h) resto += amplitud[h] * amplitud[h] / (h == N / 2 ? 1.0 : 2.0);
  const double thd = 100 * std::sqrt(resto) / (amplitud[1] / std::sqrt(2.0));

  const Tabla t = tabla(contenido(c.dir / "h.csv"), ',');
  EXPECT_EQ(t.cabecera, (std::vector<std::string>{"spectrum", "unit", "chart", "samples", "window [s]", "harmonic",
                                                   "frequency [Hz]", "amplitude peak [unit]", "amplitude rms [unit]",
                                                   "relative [% of h1]", "phase [deg]", "THD [%]"}));
  std::map<int, size_t> fila;  // harmonic -> row of the chart's spectrum
  for (size_t i = 0; i < t.filas.size(); ++i) {
    if (t.filas[i][2] == "Armónicos de la inten. de fase R") fila[std::stoi(t.filas[i][5])] = i;
  }
  for (const auto& [armonico, i] : fila) {
    ASSERT_EQ(t.filas[i][0], "iR") << "the spectrum of the phase current, harmonic " << armonico;
    ASSERT_EQ(t.filas[i][1], "A");
  }
  ASSERT_EQ(fila.size(), size_t{N / 2 + 1}) << "harmonics 0 .. 512 of the charted spectrum";
  EXPECT_EQ(fila.begin()->first, 0);
  EXPECT_EQ(fila.rbegin()->first, N / 2);
  for (int h : {1, 5, 7, 11, 13, 17, 19}) {
    SCOPED_TRACE(h);
    const size_t i = fila[h];
    EXPECT_NEAR(t.valor(i, "frequency [Hz]"), 50.0 * h, 1e-6);
    EXPECT_NEAR(t.valor(i, "amplitude peak [unit]"), amplitud[h], 1e-4 * amplitud[1]);
    EXPECT_NEAR(t.valor(i, "amplitude rms [unit]"), amplitud[h] / std::sqrt(2.0), 1e-4 * amplitud[1]);
    EXPECT_NEAR(t.valor(i, "relative [% of h1]"), 100 * amplitud[h] / amplitud[1], 0.01);
    EXPECT_NEAR(t.valor(i, "phase [deg]"), fase[h], 0.1);
    EXPECT_NEAR(t.valor(i, "THD [%]"), thd, 0.01);
  }
  EXPECT_NEAR(thd, 100 * std::sqrt(PI * PI / 9 - 1), 1.0) << "a 120-degree block";
  // The bridge's output voltage has its mean and multiples of six of the mains, and no
  // fundamental to refer to: no relative value and no THD, at every harmonic.
  size_t filas_ud = 0;
  for (size_t i = 0; i < t.filas.size(); ++i) {
    if (t.filas[i][0] != "uD") continue;
    ++filas_ud;
    EXPECT_EQ(t.filas[i][9], "") << "relative, harmonic " << t.filas[i][5];
    EXPECT_EQ(t.filas[i][11], "") << "THD, harmonic " << t.filas[i][5];
  }
  EXPECT_GT(filas_ud, 0u);
  fs::remove_all(c.dir);
}

// Every spectrum of every unit goes by the quantity its memory records and that
// quantity's unit. The table says, from each circuit, what each memory records: a traced
// quantity (a column of the unit's CSV, or a sum of columns), or, where nothing traces it,
// the panel read-out that shows its mean. Each spectrum is then checked against that
// quantity over the run's last sweep: its mean value (harmonic 0) and its RMS value (all
// harmonics) within 2 % of the quantity's peak. In steady state a window of a whole period,
// or of a sixth of one for a six-pulse output, has the sweep's mean and RMS.
struct Fuente {
  std::string nombre, unidad;
  std::vector<std::pair<std::string, double>> columnas = {};  // CSV columns and weights; none: name [unit]
  std::string lectura = "";                                   // the panel's read-out of the mean, when untraced
};

const std::map<std::string, std::vector<Fuente>> FUENTES = {
    {"U_ZARVEL11", {{"uD", "V"}}},
    {"U_2_DIODOS", {{"iR", "A"}, {"uD", "V"}}},
    {"U_ZARVEL31", {{"uD", "V"}}},
    {"U_ZARVEL32", {{"uD", "V"}}},
    {"U_ZARVEL33", {{"uD", "V"}}},
    {"U_ZARVEL34", {{"uD", "V"}}},
    {"U_ZARVEL35", {{"uD", "V"}}},
    {"U_ZARVEL37", {{"iD", "A"}, {"uD", "V"}}},
    {"U_ZARVEL38", {{"iD", "A"}, {"uD", "V"}}},
    {"U_ZARVEL39", {{"iD", "A"}, {"uD", "V"}}},
    {"U_ZARVEL3A", {{"iR", "A"}, {"uD", "V"}}},
    {"U_ZARVEL3B", {{"iR", "A"}, {"uD", "V"}}},
    {"U_4_RECTI", {{"uD", "V"}}},
    // Converter A's output before the 1 ohm link resistor: uA (after it) + 1 ohm * id.
    {"U_4_HVDC", {{"id", "A"}, {"udA", "V", {{"uA [V]", 1.0}, {"id [A]", 1.0}}}, {"uBob", "V"}, {"uB", "V"}}},
    {"U_ZARVEL53", {{"uD", "V"}}},
    {"U_ZARVEL54", {{"uD", "V"}}},
    {"U_ZARVEL55", {{"iR", "A"}}},
    {"U_6_P12_I", {{"iR", "A"}, {"ud", "V", {}, "v_d med."}}},
    {"U_6_FASE12", {{"ud", "V"}}},
    {"U_6_P12_V", {{"ud", "V"}}},
    {"U_6_PUL12", {{"iR_red", "A"}, {"ud", "V"}}},
    {"U_6_PUL12_C", {{"iR_red", "A"}, {"ud", "V"}}},
    {"U_APEND01", {{"f", "V"}}},
    {"U_APEND02", {{"f", "V"}}},
};

// Time-weighted mean and RMS of the points (trapezoids), and their largest magnitude.
struct Momentos {
  double media = 0, eficaz = 0, pico = 0;
};
Momentos momentos(const std::vector<std::pair<double, double>>& s) {
  Momentos m;
  double suma = 0, cuadrados = 0;
  for (size_t k = 1; k < s.size(); ++k) {
    const double dt = s[k].first - s[k - 1].first;
    suma += dt * (s[k].second + s[k - 1].second) / 2;
    cuadrados += dt * (s[k].second * s[k].second + s[k - 1].second * s[k - 1].second) / 2;
  }
  const double duracion = s.back().first - s.front().first;
  m.media = suma / duracion;
  m.eficaz = std::sqrt(cuadrados / duracion);
  for (const auto& p : s) m.pico = std::max(m.pico, std::abs(p.second));
  return m;
}

// The value after `etiqueta` in the tab-separated read-outs a batch run prints.
double lectura(const std::string& salida, const std::string& etiqueta) {
  std::istringstream in(salida);
  for (std::string linea; std::getline(in, linea);) {
    const std::vector<std::string> c = celdas(linea, '\t');
    if (c.size() >= 2 && c[0] == etiqueta) return std::stod(c[1]);
  }
  ADD_FAILURE() << "no read-out " << etiqueta;
  return NAN;
}

TEST(Armonicos, EverySpectrumIsNamedForTheQuantityItRecords) {
  const Corrida lista = correr("--list");
  ASSERT_EQ(lista.codigo, 0) << lista.err;
  std::set<std::string> unidades;
  std::istringstream in(lista.out);
  for (std::string linea; std::getline(in, linea);) unidades.insert(linea.substr(0, linea.find('\t')));
  fs::remove_all(lista.dir);
  for (const auto& [u, fuentes] : FUENTES) EXPECT_TRUE(unidades.count(u)) << u << " is no unit";

  for (const std::string& u : unidades) {
    SCOPED_TRACE(u);
    const Corrida c = correr("--run " + u + " --headless --settle --harmonics h.csv --csv t.csv");
    ASSERT_EQ(c.codigo, 0) << c.err;
    const Tabla h = tabla(contenido(c.dir / "h.csv"), ',');
    // Name and unit -> rows of the spectrum.
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> espectros;
    for (size_t i = 0; i < h.filas.size(); ++i) espectros[{h.filas[i].at(0), h.filas[i].at(1)}].push_back(i);
    for (const auto& [clave, filas] : espectros) {
      const auto& [nombre, unidad] = clave;
      EXPECT_FALSE(nombre.empty() || nombre.rfind("memory ", 0) == 0) << "an unnamed spectrum: " << nombre;
      EXPECT_FALSE(unidad.empty()) << "spectrum " << nombre << " without a unit";
    }
    const auto it = FUENTES.find(u);
    const std::vector<Fuente> esperadas = it == FUENTES.end() ? std::vector<Fuente>{} : it->second;
    std::set<std::pair<std::string, std::string>> nombres;
    for (const Fuente& f : esperadas) nombres.insert({f.nombre, f.unidad});
    std::set<std::pair<std::string, std::string>> hallados;
    for (const auto& [clave, filas] : espectros) hallados.insert(clave);
    EXPECT_EQ(hallados, nombres);

    const Tabla trazas = tabla(contenido(c.dir / "t.csv"), ',');
    for (const Fuente& f : esperadas) {
      SCOPED_TRACE(f.nombre);
      const auto e = espectros.find({f.nombre, f.unidad});
      if (e == espectros.end()) continue;
      double h0 = NAN, potencia = 0;
      for (size_t i : e->second) {
        if (h.valor(i, "harmonic") == 0) h0 = h.valor(i, "amplitude peak [unit]");
        potencia += std::pow(h.valor(i, "amplitude rms [unit]"), 2);
      }
      if (!f.lectura.empty()) {
        const double medio = lectura(c.out, f.lectura);
        EXPECT_NEAR(h0, medio, 1e-3 * std::abs(medio) + 0.1);
        continue;
      }
      // The quantity at the instants of its first column.
      using Columnas = std::vector<std::pair<std::string, double>>;
      const Columnas columnas = f.columnas.empty() ? Columnas{{f.nombre + " [" + f.unidad + "]", 1.0}} : f.columnas;
      std::vector<std::pair<double, double>> magnitud = serie(trazas, columnas.front().first);
      ASSERT_GT(magnitud.size(), 10u);
      for (auto& [t, y] : magnitud) y *= columnas.front().second;
      for (size_t k = 1; k < columnas.size(); ++k) {
        const auto otra = serie(trazas, columnas[k].first);
        ASSERT_FALSE(otra.empty());
        for (auto& [t, y] : magnitud) y += columnas[k].second * interpolar(otra, t);
      }
      const Momentos m = momentos(magnitud);
      EXPECT_NEAR(h0, m.media, 0.02 * m.pico);
      EXPECT_NEAR(std::sqrt(potencia), m.eficaz, 0.02 * m.pico);
    }
    fs::remove_all(c.dir);
  }
}

// ---------------------------------------------------------------- evenly sampled CSV
// The same run twice, the second with --csv-points: 200 rows at 0, 0.02/199 ... 0.02 s,
// each cell the uneven column read on its segment there (both ends included).
TEST(CsvPuntos, TheResampledCsvReadsTheUnevenOneAtTheSameInstants) {
  const Corrida desigual = correr("--run U_ZARVEL31 --headless --sweeps 2 --csv u.csv");
  const Corrida pareja = correr("--run U_ZARVEL31 --headless --sweeps 2 --csv e.csv --csv-points 200");
  ASSERT_EQ(desigual.codigo, 0) << desigual.err;
  ASSERT_EQ(pareja.codigo, 0) << pareja.err;
  const Tabla u = tabla(contenido(desigual.dir / "u.csv"), ',');
  const Tabla e = tabla(contenido(pareja.dir / "e.csv"), ',');
  EXPECT_EQ(e.cabecera, u.cabecera);
  ASSERT_EQ(e.filas.size(), 200u);
  for (size_t i = 0; i < e.filas.size(); ++i) {
    const double t = 0.02 * static_cast<double>(i) / 199;
    EXPECT_NEAR(e.valor(i, "time_s"), t, 1e-11 + 1e-10 * t);  // 10 digits
    EXPECT_NEAR(e.valor(i, "angle_deg"), 18000 * t, 1e-9 * (1 + 18000 * t));  // 10 digits
  }
  for (size_t c = 2; c < u.cabecera.size(); ++c) {
    const auto s = serie(u, u.cabecera[c]);
    if (s.empty()) continue;
    // Both files carry 10 digits: at a jump of a step's length, a time's last digit moves
    // the value read by a millionth of the column's range.
    double mayor = 0;
    for (const auto& [t, y] : s) mayor = std::max(mayor, std::abs(y));
    for (size_t i = 0; i < e.filas.size(); ++i) {
      const double esperado = interpolar(s, 0.02 * static_cast<double>(i) / 199);
      ASSERT_NEAR(e.valor(i, u.cabecera[c]), esperado, 1e-6 * (1 + mayor)) << u.cabecera[c] << " row " << i;
    }
  }
  fs::remove_all(desigual.dir);
  fs::remove_all(pareja.dir);
}

// ---------------------------------------------------------------- print figures
// The frames only, at three times the canvas: no panel (the picture is the frames' square,
// not the canvas' width), white ground, no colour of the screen's ground or frames left,
// and the resolution that prints it at the canvas' size.
TEST(Figura, TheScopeFramesOnWhiteAtTheirPrintResolution) {
  for (const char* unidad : {"U_ZARVEL31", "U_2_DIODOS", "U_4_RECTI"}) {
    SCOPED_TRACE(unidad);
    const Corrida c = correr(std::string("--run ") + unidad + " --headless --figure --png f.png --scale 3");
    ASSERT_EQ(c.codigo, 0) << c.err;
    const Png p = leer_png(c.dir / "f.png");
    EXPECT_EQ(p.por_metro, por_metro(3));
    EXPECT_LE(p.ancho, 600u * 3) << "the panel's column is cut away";
    EXPECT_GE(p.ancho, 560u * 3);
    size_t blancos = 0, de_pantalla = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
      const uint8_t r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
      blancos += r == 255 && g == 255 && b == 255;
      // The screen's light grey frames, brown ground, blue grid and yellow traces.
      de_pantalla += (r == 168 && g == 168 && b == 168) || (r == 168 && g == 84 && b == 0) ||
                     (r == 0 && g == 0 && b == 168) || (r == 252 && g == 252 && b == 84);
    }
    EXPECT_GT(blancos, p.rgb.size() / 3 / 2) << "mostly white";
    EXPECT_EQ(de_pantalla, 0u);
    fs::remove_all(c.dir);
  }
  // Every PNG carries its resolution: 96 dpi times the scale.
  const Corrida c = correr("--run U_ZARVEL31 --headless --png s.png --scale 2");
  ASSERT_EQ(c.codigo, 0) << c.err;
  const Png p = leer_png(c.dir / "s.png");
  EXPECT_EQ(p.ancho, 1600u);
  EXPECT_EQ(p.por_metro, por_metro(2));
  fs::remove_all(c.dir);
}

// ---------------------------------------------------------------- refusals
struct Rehusada {
  const char* caso;
  std::string antes, argumentos;
  int codigo;
  std::vector<std::string> en_err;
  std::string redirecciones = REDIRECCIONES;
};

TEST(Laminas, RefusalsAndFailedWritesSayWhyAndLeaveNothing) {
  const std::string z = "--run U_ZARVEL31 --headless ";
  // Files past 1 KiB cannot be written (SIGXFSZ ignored: the write fails); standard error
  // goes through a pipe to a reader started before the limit, so that every line passes.
  const std::string limite = "mkfifo p && { cat p > err.txt & } && trap '' XFSZ && ulimit -S -f 1 && ";
  const std::string sin_limite = "> /dev/null 2> p < /dev/null; r=$?; wait; rm p; exit $r";
  const std::vector<Rehusada> filas = {
      {"no step", "", z + "--sweep ALPHA=0:150 --sweep-csv s.csv", 2, {"VAR=FROM:TO:STEP"}},
      {"not a number", "", z + "--sweep ALPHA=0:x:10", 2, {"VAR=FROM:TO:STEP"}},
      {"a range the step walks away from", "", z + "--sweep ALPHA=150:0:10 --sweep-csv s.csv", 2, {"never goes from 150 to 0"}},
      {"a step of zero", "", z + "--sweep ALPHA=0:150:0 --sweep-csv s.csv", 2, {"the step is zero"}},
      {"too many values", "", z + "--sweep ALPHA=0:150:0.01", 2, {"more than 1000 values"}},
      {"a variable the unit lacks", "", z + "--sweep NADA=0:10:5 --sweep-csv s.csv --sweep-png s.png", 2,
       {"U_ZARVEL31 has no parameter 'NADA'", "nothing was run"}},
      {"past the control's maximum", "", z + "--sweep ALPHA=0:180:30 --sweep-csv s.csv", 2,
       {"ALPHA=180 is outside the control's limits 0 .. 170"}},
      {"below the control's minimum", "", z + "--sweep ALPHA=-10:30:10 --sweep-csv s.csv", 2,
       {"ALPHA=-10 is outside the control's limits 0 .. 170"}},
      {"a plot of a read-out the unit lacks", "", z + "--sweep ALPHA=0:30:10 --sweep-png s.png --sweep-plot Nada", 2,
       {"shows no read-out 'Nada'"}},
      {"an unwritable sweep CSV", "", z + "--sweep ALPHA=0:30:10 --sweep-csv /nonexistent/s.csv", 2,
       {"cannot write --sweep-csv '/nonexistent/s.csv'"}},
      {"an unwritable harmonic table", "", z + "--harmonics /nonexistent/h.csv", 2, {"cannot write --harmonics"}},
      {"the sweep's CSV and plot in one file", "", z + "--sweep ALPHA=0:30:10 --sweep-csv x --sweep-png ./x", 2,
       {"must differ"}},
      {"--sweep-csv without a sweep", "", z + "--sweep-csv s.csv", 2, {"go with --sweep"}},
      {"--sweep with --png", "", z + "--sweep ALPHA=0:30:10 --png s.png", 2, {"describe one run"}},
      {"--sweep in the window", "", "--run U_ZARVEL31 --sweep ALPHA=0:30:10", 2, {"--headless"}},
      {"--figure without --png", "", z + "--figure", 2, {"give --png FILE"}},
      {"--csv-points without --csv", "", z + "--csv-points 100", 2, {"give --csv FILE"}},
      {"--csv-points of one", "", z + "--csv-points 1 --csv t.csv", 2, {"from 2 to 1000000"}},
      {"a sweep CSV past the size limit", limite, z + "--sweep ALPHA=0:150:1.5 --sweep-csv s.csv", 1,
       {"cannot write s.csv", "File too large"}, sin_limite},
      {"a harmonic table past the size limit", limite, "--run U_2_DIODOS --headless --harmonics h.csv", 1,
       {"cannot write h.csv", "File too large"}, sin_limite},
  };
  for (const Rehusada& f : filas) {
    SCOPED_TRACE(f.caso);
    const Corrida c = correr(f.argumentos, f.antes, f.redirecciones);
    EXPECT_EQ(c.codigo, f.codigo) << c.err;
    for (const std::string& texto : f.en_err) EXPECT_NE(c.err.find(texto), std::string::npos) << texto << " in: " << c.err;
    for (const std::string& a : archivos(c.dir)) EXPECT_EQ(a, "telvix.log") << "nothing else is left";
    if (f.codigo == 2) {
      EXPECT_EQ(c.out, "");
    }
    fs::remove_all(c.dir);
  }
}

}  // namespace
