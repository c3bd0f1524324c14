// Tests over every simulation of the launcher: the CSV of a headless run names each
// column after what it shows, with its unit ("uD [V]"), never the bare channel number;
// and "--theory" either gives formulas that belong to what the unit shows or says that
// the unit has none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> unidades() {
  std::vector<std::string> v;
  for (const registro::Simulacion& s : registro::SIMULACIONES()) v.push_back(s.unidad);
  return v;
}

std::vector<std::string> separar(const std::string& linea, char sep) {
  std::vector<std::string> f(1);
  for (char c : linea) {
    if (c == sep) {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

class Columnas : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    carpeta_ = fs::temp_directory_path() / ("zarvel-columnas-" + std::to_string(::getpid()));
    fs::create_directories(carpeta_);
    fs::current_path(carpeta_);  // the trace log goes there
    arranque::INICIAR_MODULOS();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(carpeta_, ec);
  }
  static inline fs::path carpeta_;
};

// One sweep headless with --csv and --theory: the header, and every line printed.
TEST_P(Columnas, CadaColumnaTieneNombreYUnidadYCadaFormulaSuMedida) {
  const registro::Simulacion* s = registro::BUSCAR(GetParam());
  ASSERT_NE(s, nullptr);
  cli::Opciones o;
  o.accion = cli::Accion::Ejecutar;
  o.unidad = s->unidad;
  o.headless = true;
  o.barridos = 1;
  o.teoria = true;
  o.csv = (carpeta_ / (GetParam() + ".csv")).string();
  std::ostringstream out;
  ASSERT_EQ(arranque::EJECUTAR_SIN_VENTANA(*s, o, out), 0);

  std::ifstream in(o.csv);
  std::string cabecera;
  ASSERT_TRUE(std::getline(in, cabecera)) << "no CSV from " << GetParam();
  const std::vector<std::string> col = separar(cabecera, ',');
  ASSERT_GE(col.size(), 2u);
  // A unit without engine writes the line it draws, over the current instead of time.
  const bool estatica = GetParam() == "U_4_CARAC1" || GetParam() == "U_4_CARAC2";
  EXPECT_EQ(col[0], estatica ? "Id [A]" : "time_s");
  EXPECT_EQ(col[1], estatica ? "Ud [V]" : "angle_deg");
  // "name [unit]", the name a student can read ("ch3" is the channel's number, not a
  // name), each name once (a named channel writes one value per step).
  const std::regex nombrada(R"(([^ ,\[\]]+) \[[^\[\],]+\])");
  const std::regex numero(R"(ch[0-9]+(_[0-9]+)?)");
  std::set<std::string> vistos;
  for (size_t k = 2; k < col.size(); ++k) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(col[k], m, nombrada)) << GetParam() << ": column " << k << " \"" << col[k] << "\"";
    EXPECT_FALSE(m.size() > 1 && std::regex_match(m[1].str(), numero)) << GetParam() << ": column " << k << " \"" << col[k] << "\"";
    EXPECT_TRUE(vistos.insert(col[k]).second) << GetParam() << ": \"" << col[k] << "\" twice";
  }
  in.close();
  fs::remove(o.csv);

  // --theory: a unit without formulas says so; with formulas, each one belongs to a
  // read-out of the panel or measures a quantity of its own, so that the T window never
  // shows a formula without the value it should be compared with.
  const std::string salida = out.str();
  const std::vector<protocolo::Teoria>& teorias = protocolo::TEORIAS();
  if (teorias.empty()) {
    EXPECT_NE(salida.find(GetParam() + ": no read-out of this simulation has a closed form\n"), std::string::npos)
        << salida;
    return;
  }
  const std::vector<protocolo::Lectura> lecturas = protocolo::LECTURAS();
  for (const protocolo::Teoria& t : teorias) {
    bool es_lectura = false;
    for (const protocolo::Lectura& l : lecturas) es_lectura = es_lectura || l.etiqueta == t.etiqueta;
    EXPECT_TRUE(es_lectura != static_cast<bool>(t.medida))
        << GetParam() << ": the formula of \"" << t.etiqueta << "\" "
        << (es_lectura ? "has a measure of its own beside a read-out" : "belongs to no read-out");
    // Its line carries the formula's value as a fourth field.
    bool linea = false;
    std::istringstream lineas(salida);
    for (std::string l; std::getline(lineas, l);) {
      const std::vector<std::string> f = separar(l, '\t');
      if (f[0] == arranque::A_UTF8(t.etiqueta)) linea = f.size() == 4 && !f[3].empty();
    }
    EXPECT_TRUE(linea) << GetParam() << ": no line with the formula's value for \"" << t.etiqueta << "\"\n" << salida;
  }
}

INSTANTIATE_TEST_SUITE_P(Todas, Columnas, testing::ValuesIn(unidades()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
