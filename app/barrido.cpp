// barrido - parameter sweeps: one run per value, one table, one plot.
#include "app/barrido.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/lamina.h"
#include "app/laminas.h"
#include "experiments/common/protocolo.h"
#include "gfx/file_out.h"
#include "panel/ucntrl.h"

namespace barrido {

namespace {

constexpr double NADA = std::numeric_limits<double>::quiet_NaN();

// One column of the table: the swept variable, a read-out, or a formula's value.
struct Columna {
  std::string etiqueta;  // code page 437, as the panel shows it
  std::string unidad;
  int decimales = 0;
  const char* clase = "";  // "" or " formula"
  std::string formula;     // a formula column: its text (code page 437)
  size_t medida = 0;       // a formula column: the column of its read-out
  bool de_control = false; // the value of a panel control, not a result
  bool impresa = true;     // printed (formula columns only with --theory)
  std::vector<double> valores;
  // A formula column: its values on a finer grid of the variable (curva_x), when the
  // formula follows the control directly; else empty.
  std::vector<double> curva = {};
};

std::string recortado(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool mismo_nombre(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string cabecera(const Columna& c) {
  const std::string e = arranque::A_UTF8(c.etiqueta) + c.clase;
  return c.unidad.empty() ? e : e + " [" + arranque::A_UTF8(c.unidad) + "]";
}

std::string celda(const Columna& c, size_t fila) {
  const double v = fila < c.valores.size() ? c.valores[fila] : NADA;
  return std::isfinite(v) ? recortado(ucntrl::formato(v, 0, c.decimales)) : "-";
}

// The table as text, cells joined by `separador` (a CSV cell is quoted where it must be).
std::string tabla(const std::vector<Columna>& columnas, size_t filas, char separador) {
  const auto texto = [separador](const std::string& s) { return separador == ',' ? laminas::CELDA_CSV(s) : s; };
  std::ostringstream out;
  const char* sep = "";
  for (const Columna& c : columnas) {
    if (!c.impresa) continue;
    out << sep << texto(cabecera(c));
    sep = separador == ',' ? "," : "\t";
  }
  out << '\n';
  for (size_t f = 0; f < filas; ++f) {
    sep = "";
    for (const Columna& c : columnas) {
      if (!c.impresa) continue;
      out << sep << texto(celda(c, f));
      sep = separador == ',' ? "," : "\t";
    }
    out << '\n';
  }
  return out.str();
}

// The columns of the table as the first run shows them: the variable, then every read-out
// (with its formula's column after it, printed with --theory), then the measured
// quantities that only a formula names (with --theory).
std::vector<Columna> columnas_de(const std::string& variable, const protocolo::Control& control, bool teoria) {
  std::vector<Columna> out;
  out.push_back({variable, control.unidad, control.decimales, "", "", 0, true, true, {}});
  for (const protocolo::Lectura& l : protocolo::LECTURAS()) {
    bool de_control = false;
    protocolo::Control c;
    if (protocolo::CONTROL(l.etiqueta, c) && c.etiqueta == l.etiqueta) de_control = true;
    out.push_back({l.etiqueta, l.unidad, l.decimales, "", "", 0, de_control, true, {}});
    if (const protocolo::Teoria* t = protocolo::TEORIA_DE(l.etiqueta)) {
      out.push_back({l.etiqueta, l.unidad, l.decimales, " formula", t->formula, out.size() - 1, false, teoria, {}});
    }
  }
  for (const protocolo::Teoria& t : protocolo::TEORIAS()) {
    if (!t.medida) continue;
    out.push_back({t.etiqueta, t.unidad, t.decimales, "", "", 0, false, teoria, {}});
    out.push_back({t.etiqueta, t.unidad, t.decimales, " formula", t.formula, out.size() - 1, false, teoria, {}});
  }
  return out;
}

// The values of one finished run, in the order of columnas_de.
std::vector<double> valores_de(const std::string& variable) {
  std::vector<double> out;
  protocolo::Control c;
  out.push_back(protocolo::CONTROL(variable, c) ? c.valor : NADA);
  for (const protocolo::Lectura& l : protocolo::LECTURAS()) {
    out.push_back(l.valor);
    if (const protocolo::Teoria* t = protocolo::TEORIA_DE(l.etiqueta)) out.push_back(t->valor());
  }
  for (const protocolo::Teoria& t : protocolo::TEORIAS()) {
    if (!t.medida) continue;
    out.push_back(t.medida());
    out.push_back(t.valor());
  }
  return out;
}

[[noreturn]] void rehusar(const std::string& mensaje) {
  std::cerr << "zarvel: --sweep: " << mensaje << " (nothing was run)\n";
  std::exit(2);
}

// Before the first run: the variable is a control of this unit, every value lies within
// its limits, and every label of --sweep-plot is a read-out.
void comprobar(const cli::Opciones& o, const std::vector<double>& valores) {
  const auto& b = o.barrido;
  protocolo::Control c;
  if (!protocolo::CONTROL(b.variable, c)) {
    const std::string nombres = protocolo::NOMBRES_DE_PARAMETROS();
    rehusar(o.unidad + " has no parameter '" + b.variable + "'" +
            (nombres.empty() ? std::string(" (it has none)") : " (it has: " + nombres + ")"));
  }
  const double margen = 1e-9 * std::max(1.0, c.maximo - c.minimo);
  for (double v : valores) {
    if (v < c.minimo - margen || v > c.maximo + margen) {
      std::ostringstream m;
      m << b.variable << "=" << v << " is outside the control's limits " << c.minimo << " .. " << c.maximo << " "
        << arranque::A_UTF8(c.unidad);
      rehusar(m.str());
    }
  }
  for (const std::string& pedida : b.curvas) {
    bool hay = false;
    for (const protocolo::Lectura& l : protocolo::LECTURAS()) hay = hay || mismo_nombre(arranque::A_UTF8(l.etiqueta), recortado(pedida));
    for (const protocolo::Teoria& t : protocolo::TEORIAS()) hay = hay || (t.medida && mismo_nombre(arranque::A_UTF8(t.etiqueta), recortado(pedida)));
    if (!hay) rehusar("--sweep-plot: " + o.unidad + " shows no read-out '" + pedida + "'");
  }
}

// The read-outs to plot: those asked for, else the read-outs with a formula in the unit of
// the first of them, else the first result that changes over the sweep.
std::vector<size_t> curvas(const cli::Opciones& o, const std::vector<Columna>& columnas) {
  std::vector<size_t> out;
  const auto medida = [&columnas](size_t k) { return k > 0 && std::string(columnas[k].clase).empty(); };
  for (const std::string& pedida : o.barrido.curvas) {
    for (size_t k = 0; k < columnas.size(); ++k) {
      if (medida(k) && mismo_nombre(arranque::A_UTF8(columnas[k].etiqueta), recortado(pedida))) {
        out.push_back(k);
        break;
      }
    }
  }
  if (!out.empty()) return out;
  // One axis: the read-outs with a formula in the unit of the first of them.
  for (size_t k = 0; k < columnas.size(); ++k) {
    const Columna& m = columnas[columnas[k].medida];
    if (columnas[k].formula.empty() || m.de_control) continue;
    if (out.empty() || m.unidad == columnas[out.front()].unidad) out.push_back(columnas[k].medida);
  }
  if (!out.empty()) return out;
  for (size_t k = 1; k < columnas.size(); ++k) {
    const auto& v = columnas[k].valores;
    if (medida(k) && !columnas[k].de_control && !v.empty() &&
        std::any_of(v.begin(), v.end(), [&v](double x) { return x != v.front(); })) {
      return {k};
    }
  }
  return columnas.size() > 1 ? std::vector<size_t>{1} : std::vector<size_t>{};
}

lamina::Grafica grafica(const cli::Opciones& o, const std::vector<Columna>& columnas,
                        const protocolo::Control& control, const std::vector<double>& curva_x) {
  lamina::Grafica g;
  const Columna& x = columnas.front();
  const std::string rotulo = arranque::A_UTF8(control.etiqueta);
  g.eje_x = (mismo_nombre(rotulo, o.barrido.variable) || rotulo.empty() ? o.barrido.variable
                                                                        : rotulo + " (" + o.barrido.variable + ")") +
            (x.unidad.empty() ? "" : " [" + arranque::A_UTF8(x.unidad) + "]");
  g.x = x.valores;
  constexpr int colores[] = {1, 4, 2, 5, 6, 3, 0, 8};
  std::string unidades, nombres;
  int n = 0;
  for (size_t k : curvas(o, columnas)) {
    const Columna& c = columnas[k];
    const int color = colores[n++ % 8];
    const std::string nombre = arranque::A_UTF8(c.etiqueta);
    const std::string unidad = c.unidad.empty() ? "" : " [" + arranque::A_UTF8(c.unidad) + "]";
    g.series.push_back({nombre + unidad + ", measured", c.valores, false, color});
    for (const Columna& f : columnas) {
      if (!f.formula.empty() && f.medida == k) {
        const bool fina = !f.curva.empty();
        g.series.push_back({nombre + ", formula: " + arranque::A_UTF8(f.formula), fina ? f.curva : f.valores, true,
                            color, fina ? curva_x : std::vector<double>{}});
      }
    }
    nombres += (nombres.empty() ? "" : ", ") + nombre;
    if (unidades.find(unidad) == std::string::npos) unidades += unidad;
  }
  g.eje_y = nombres + unidades;
  g.titulo = o.unidad + ": " + nombres + " against " + o.barrido.variable;
  return g;
}

// After the last run, with its controls still there: each formula is asked again with the
// control stepped to every value of the sweep; one that gives again what it gave after the
// runs follows the control directly (it reads no value a run sets), and is evaluated on a
// grid of 200 values for a smooth curve. The grid's abscissae are the values the control
// takes (it may round what it is given). Returns them.
std::vector<double> curvas_finas(const std::string& variable, std::vector<Columna>& columnas) {
  const std::vector<double>& x = columnas.front().valores;
  std::vector<const protocolo::Teoria*> teorias(columnas.size(), nullptr);
  for (size_t k = 0; k < columnas.size(); ++k) {
    if (columnas[k].formula.empty()) continue;
    const protocolo::Teoria* t = protocolo::TEORIA_DE(columnas[k].etiqueta);
    if (t != nullptr && t->formula == columnas[k].formula) teorias[k] = t;
  }
  for (size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i])) return {};
    protocolo::FIJAR(variable, x[i]);
    for (size_t k = 0; k < columnas.size(); ++k) {
      if (teorias[k] == nullptr) continue;
      const double antes = columnas[k].valores[i], ahora = teorias[k]->valor();
      const bool igual = (std::isnan(antes) && std::isnan(ahora)) || std::abs(antes - ahora) <= 1e-9 * (1 + std::abs(antes));
      if (!igual) teorias[k] = nullptr;
    }
  }
  const auto [menor, mayor] = std::minmax_element(x.begin(), x.end());
  std::vector<double> rejilla;
  if (x.size() < 2 || std::none_of(teorias.begin(), teorias.end(), [](const auto* t) { return t != nullptr; })) return {};
  constexpr int PUNTOS = 200;
  for (int j = 0; j < PUNTOS; ++j) {
    protocolo::FIJAR(variable, *menor + (*mayor - *menor) * j / (PUNTOS - 1));
    protocolo::Control c;
    protocolo::CONTROL(variable, c);
    rejilla.push_back(c.valor);
    for (size_t k = 0; k < columnas.size(); ++k) {
      if (teorias[k] != nullptr) columnas[k].curva.push_back(teorias[k]->valor());
    }
  }
  return rejilla;
}

}  // namespace

int EJECUTAR(const registro::Simulacion& s, const cli::Opciones& o, std::ostream& out) {
  const std::vector<double> valores = cli::VALORES_DEL_BARRIDO(o.barrido);
  std::vector<Columna> columnas;
  protocolo::Control control;
  for (size_t i = 0; i < valores.size(); ++i) {
    std::cerr << "zarvel: --sweep: " << o.barrido.variable << "=" << valores[i] << " (" << i + 1 << " of "
              << valores.size() << ")\n";
    cli::Opciones una = o;
    una.estabilizar = true;
    const double valor = valores[i];
    std::ostringstream lecturas;  // the table says it all
    const int codigo = arranque::EJECUTAR_SIN_VENTANA(s, una, lecturas, [&](protocolo::Lote& lote) {
      lote.despues_de_fijar = [&, i, valor] {
        if (i == 0) comprobar(o, valores);
        protocolo::FIJAR(o.barrido.variable, valor);
      };
    });
    if (codigo != 0) return codigo;
    if (i == 0) {
      protocolo::CONTROL(o.barrido.variable, control);
      columnas = columnas_de(o.barrido.variable, control, o.teoria);
    }
    const std::vector<double> fila = valores_de(o.barrido.variable);
    for (size_t k = 0; k < columnas.size(); ++k) columnas[k].valores.push_back(k < fila.size() ? fila[k] : NADA);
  }
  const std::vector<double> curva_x = o.barrido.png.empty() ? std::vector<double>{}
                                                             : curvas_finas(o.barrido.variable, columnas);
  int codigo = 0;
  std::string por_que;
  if (!o.barrido.csv.empty() && !gfx::write_file_replacing(o.barrido.csv, tabla(columnas, valores.size(), ','), por_que)) {
    std::cerr << "zarvel: cannot write " << o.barrido.csv << ": " << por_que << "\n";
    codigo = 1;
  }
  if (!o.barrido.png.empty() && !lamina::DIBUJAR_PNG(grafica(o, columnas, control, curva_x), o.barrido.png, o.ancho, o.alto, o.escala)) {
    codigo = 1;
  }
  out << tabla(columnas, valores.size(), '\t');
  return codigo;
}

}  // namespace barrido
