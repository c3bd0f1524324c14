// parametros - the panel's controls reached by name, for "--set" and for scripts: the
// PARAMETRO names, the controls' labels (code page 437 or UTF-8), the values a control's
// steps reach, and the controls a scripted run creates later.
#include "experiments/common/parametros.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"

namespace protocolo {

namespace parametros {

bool igual_sin_mayusculas(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string recortado(const std::string& s) {
  const auto no_blanco = [](unsigned char c) { return c != ' ' && c != '\t'; };
  auto b = std::find_if(s.begin(), s.end(), no_blanco);
  auto e = std::find_if(s.rbegin(), s.rend(), no_blanco).base();
  return b < e ? std::string(b, e) : std::string();
}

}  // namespace parametros

using parametros::igual_sin_mayusculas;
using parametros::recortado;

namespace {

struct Parametro {
  std::string nombre;
  double* variable;
};
std::vector<Parametro> parametros_con_nombre;

}  // namespace

namespace {

// A control that a scripted run creates only later (its name and label), from the sweep
// given on (1: the first), and a --set waiting for it.
struct Tardio {
  std::string nombre, etiqueta, cuando;
  int barrido;
};
std::vector<Tardio> tardios;
std::vector<std::pair<std::string, double>> sets_pendientes;

bool nombra(const std::string& nombre, const std::string& parametro, const std::string& etiqueta);

}  // namespace

void PARAMETRO(const char* nombre, double& variable) {
  bool nuevo = true;
  for (auto& p : parametros_con_nombre) {
    if (igual_sin_mayusculas(p.nombre, nombre)) {
      p.variable = &variable;
      nuevo = false;
    }
  }
  if (nuevo) parametros_con_nombre.push_back({nombre, &variable});
  // A --set that waited for this control: it acts now, as if stepped there when it appeared.
  for (const Tardio& t : tardios) {
    if (!igual_sin_mayusculas(t.nombre, nombre)) continue;
    for (auto it = sets_pendientes.begin(); it != sets_pendientes.end();) {
      if (nombra(it->first, t.nombre, t.etiqueta)) {
        const auto [n, v] = *it;
        it = sets_pendientes.erase(it);
        parametros::fijar(n, v, true);
      } else {
        ++it;
      }
    }
  }
}

void PARAMETRO_TARDIO(const char* nombre, const char* etiqueta, int barrido, const char* cuando) {
  tardios.push_back({nombre, recortado(etiqueta), cuando, barrido});
}

namespace {

// The operable control bound to a variable, or null.
ucntrl::TCTRLBOTONVAR* control_de(const double* variable) {
  if (ucntrl::CONTROLES == nullptr) return nullptr;
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr && v->PVAR == variable) return v;
  }
  return nullptr;
}

// A label as typed on the command line: the code page's bytes or their UTF-8 ("α=30" and
// the byte 224 followed by "=30" name the same control); blanks around it ignored.
bool es_la_etiqueta(const std::string& nombre, const std::string& etiqueta) {
  const std::string e = recortado(etiqueta);
  return igual_sin_mayusculas(e, nombre) || igual_sin_mayusculas(gfx::cp437_to_utf8(e), nombre);
}

bool nombra(const std::string& nombre, const std::string& parametro, const std::string& etiqueta) {
  return igual_sin_mayusculas(parametro, nombre) || es_la_etiqueta(recortado(nombre), etiqueta);
}

// The operable control whose label reads NAME, or null.
ucntrl::TCTRLBOTONVAR* control_rotulado(const std::string& nombre) {
  if (ucntrl::CONTROLES == nullptr) return nullptr;
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA) {
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr) {
      if (es_la_etiqueta(recortado(nombre), v->TEXTO1)) return v;
    }
  }
  return nullptr;
}

[[noreturn]] void parametro_desconocido(const std::string& nombre) {
  const std::string conocidos = NOMBRES_DE_PARAMETROS();
  std::string tarde;
  for (const Tardio& t : tardios) tarde += (tarde.empty() ? "" : ", ") + t.nombre;
  std::cerr << "zarvel: --set: this simulation has no parameter '" << nombre << "'";
  if (!conocidos.empty()) {
    std::cerr << " (it has: " << conocidos << (tarde.empty() ? "" : "; later in its run: " + tarde) << ")\n";
  } else if (!tarde.empty()) {
    std::cerr << " (it has none at the start; later in its run: " << tarde << ")\n";
  } else {
    std::cerr << " (it has none)\n";
  }
  std::exit(2);
}

// A --set of a control the run creates later: it waits for the control, when the run
// reaches it; a run too short to reach it is refused.
bool esperar_control_tardio(const std::string& nombre, double valor) {
  for (const Tardio& t : tardios) {
    if (!nombra(nombre, t.nombre, t.etiqueta)) continue;
    if (LOTE().activo && !LOTE().estabilizar && LOTE().barridos < t.barrido) {
      std::cerr << "zarvel: --set: " << nombre << " is a control that appears only later in this run (" << t.cuando
                << ", in sweep " << t.barrido << "); run at least --sweeps " << t.barrido << " to set it\n";
      std::exit(2);
    }
    std::cerr << "zarvel: note: " << nombre << " is a control that appears only later in this run (" << t.cuando
              << "); it is set to " << valor << " when it appears\n";
    sets_pendientes.emplace_back(nombre, valor);
    return true;
  }
  return false;
}

// The value nearest to VALUE that the user can step a control to: a step goes by INCR and
// stops at a limit, so the values reachable are the steps from the initial value and
// those from either limit, within the limits ("<<" from the maximum reaches values the
// steps from the start skip). VALUE itself when it is one of them.
double en_la_grilla(const ucntrl::TCTRLBOTONVAR& c, double valor, double minimo, double maximo) {
  if (!(c.INCR > 0)) return valor;
  const double tolerancia = 1e-9 * std::max(1.0, std::abs(c.INCR));
  double mejor = std::numeric_limits<double>::quiet_NaN();
  for (const double origen : {c.DEF, minimo, maximo}) {
    const double k = std::round((valor - origen) / c.INCR);
    for (const double v : {origen + (k - 1) * c.INCR, origen + k * c.INCR, origen + (k + 1) * c.INCR}) {
      if (v < minimo - tolerancia || v > maximo + tolerancia) continue;
      if (std::abs(v - valor) <= tolerancia) return valor;
      if (std::isnan(mejor) || std::abs(v - valor) < std::abs(mejor - valor)) mejor = v;
    }
  }
  return std::isnan(mejor) ? valor : mejor;
}

// Sets a control as if the user had stepped it to VALUE (display units): clamped to its
// limits and, for a --set (EN_PASOS), put on the values its steps reach, each with a
// warning, so that what the panel shows is what is used. A script (FIJAR) may probe
// between the steps, at a limit computed to the hundredth.
}  // namespace

namespace {

// The control named as for "--set" (a PARAMETRO name or its label), or null.
ucntrl::TCTRLBOTONVAR* control_llamado(const std::string& nombre) {
  ucntrl::TCTRLBOTONVAR* control = nullptr;
  for (const auto& p : parametros_con_nombre) {
    if (igual_sin_mayusculas(p.nombre, nombre)) control = control_de(p.variable);
  }
  return control != nullptr ? control : control_rotulado(nombre);
}

}  // namespace

void parametros::fijar(const std::string& nombre, double valor, bool en_pasos) {
  ucntrl::TCTRLBOTONVAR* control = control_llamado(nombre);
  if (control == nullptr) {
    if (esperar_control_tardio(nombre, valor)) return;
    parametro_desconocido(nombre);
  }
  const double minimo = control->minimo();
  const double maximo = control->maximo();
  double v = valor;
  if (!(v >= minimo)) v = minimo;  // NaN goes to the minimum too
  if (v > maximo) v = maximo;
  if (v != valor) {
    std::cerr << "zarvel: warning: " << nombre << "=" << valor << " is outside " << minimo << " .. " << maximo
              << "; using " << v << "\n";
  }
  const double en_paso = en_pasos ? en_la_grilla(*control, v, minimo, maximo) : v;
  if (en_paso != v) {
    std::cerr << "zarvel: warning: " << nombre << "=" << v << " is not a value the control steps to (by "
              << control->INCR << " from " << control->DEF << " and from its limits " << minimo << " and " << maximo << "); using "
              << en_paso << ", the value the panel shows\n";
    v = en_paso;
  }
  control->FIJAR(v);
}

void FIJAR(const std::string& nombre, double valor) { parametros::fijar(nombre, valor, false); }

bool CONTROL(const std::string& nombre, Control& control) {
  const ucntrl::TCTRLBOTONVAR* c = control_llamado(nombre);
  if (c == nullptr) return false;
  control = {c->minimo(), c->maximo(), c->VALOR, c->DECI, recortado(c->TEXTO1), recortado(c->TEXTO2)};
  return true;
}

std::string NOMBRES_DE_PARAMETROS() {
  std::string nombres;
  for (const auto& p : parametros_con_nombre) nombres += (nombres.empty() ? "" : ", ") + p.nombre;
  return nombres;
}

void parametros::olvidar() {
  parametros_con_nombre.clear();
  tardios.clear();
  sets_pendientes.clear();
}

}  // namespace protocolo
