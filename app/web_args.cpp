// web_args - the page's address as the program's command line.
#include "app/web_args.h"

#include <utility>

namespace web_args {

namespace {

// Value of one hex digit, 0 to 15, or -1, which DECODIFICAR takes as a malformed escape.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The NAME=VALUE pairs of the query, decoded; a pair without '=' has an empty value.
std::vector<std::pair<std::string, std::string>> pares(const std::string& consulta) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = !consulta.empty() && consulta[0] == '?' ? 1 : 0;
  // At i == size the last piece is empty and is dropped; i then becomes size + 1 and the loop
  // ends, so an empty query gives no pairs.
  while (i <= consulta.size()) {
    size_t fin = consulta.find('&', i);
    if (fin == std::string::npos) fin = consulta.size();
    const std::string par = consulta.substr(i, fin - i);
    if (!par.empty()) {
      // Only the first = splits, and before decoding, so an encoded %3D or %26 stays inside its
      // name or value.
      const size_t igual = par.find('=');
      if (igual == std::string::npos) out.emplace_back(DECODIFICAR(par), "");
      else out.emplace_back(DECODIFICAR(par.substr(0, igual)), DECODIFICAR(par.substr(igual + 1)));
    }
    i = fin + 1;
  }
  return out;
}

}  // namespace

std::string DECODIFICAR(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      // For example %41 gives 4 * 16 + 1 = 65, the letter A.
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> ARGUMENTOS(const std::string& consulta) {
  std::vector<std::string> args;
  for (const auto& [nombre, valor] : pares(consulta)) {
    if (nombre == "log") continue;
    if (nombre == "run") {
      args.insert(args.end(), {"--run", valor});
    } else {
      // A bare ALPHA becomes "ALPHA=", which the parser refuses as an empty value.
      args.insert(args.end(), {"--set", nombre + "=" + valor});
    }
  }
  return args;
}

bool LEER(const std::string& consulta, Enlace& enlace, std::string& error) {
  enlace = Enlace{};
  for (const auto& [nombre, valor] : pares(consulta)) {
    if (nombre != "log") continue;
    if (valor != "0" && valor != "1") {
      error = "log takes 1 or 0, not '" + valor + "'";
      return false;
    }
    // The last log wins when it is repeated: log=1&log=0 leaves registro false.
    enlace.registro = valor == "1";
  }
  // Parsed into a local first, so a rejected query leaves enlace.opciones at its defaults;
  // registro keeps the log value already read.
  cli::Opciones o;
  if (!cli::ANALIZAR(ARGUMENTOS(consulta), o, error)) return false;
  enlace.opciones = o;
  return true;
}

}  // namespace web_args
