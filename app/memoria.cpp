// memoria - the memory of a headless run's picture against what the process can have.
#include "app/memoria.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace memoria {

namespace {

constexpr uint64_t SIN_LIMITE = std::numeric_limits<uint64_t>::max();

// A number of bytes from a cgroup file ("max", a missing file or v1's "no limit", a
// number near 2^63, are no limit).
uint64_t leer_bytes(const std::string& archivo) {
  std::ifstream f(archivo);
  std::string v;
  if (!(f >> v) || v == "max") return SIN_LIMITE;
  try {
    const uint64_t n = std::stoull(v);
    return n >= (uint64_t{1} << 62) ? SIN_LIMITE : n;
  } catch (...) {
    return SIN_LIMITE;
  }
}

// What is left under the memory limit of the control group at `camino` (a folder of a
// cgroup file system) and of its parents up to `raiz`.
uint64_t libre_bajo(const std::string& raiz, std::string camino, const char* limite_de, const char* uso_de) {
  uint64_t libre = SIN_LIMITE;
  for (;;) {
    const std::string dir = raiz + camino;
    const uint64_t limite = leer_bytes(dir + "/" + limite_de);
    if (limite != SIN_LIMITE) {
      const uint64_t usado = leer_bytes(dir + "/" + uso_de);
      libre = std::min(libre, usado == SIN_LIMITE || usado >= limite ? 0 : limite - usado);
    }
    const auto barra = camino.rfind('/');
    if (camino.empty() || barra == std::string::npos) break;
    camino = camino.substr(0, barra);
  }
  return libre;
}

// What is left under the memory limits of this process's control groups: v2 (mounted at
// /sys/fs/cgroup or, beside v1, at /sys/fs/cgroup/unified) and v1's memory controller.
uint64_t libre_en_el_grupo() {
  std::ifstream f("/proc/self/cgroup");
  std::string linea;
  uint64_t libre = SIN_LIMITE;
  while (std::getline(f, linea)) {
    const auto a = linea.find(':'), b = linea.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string controladores = linea.substr(a + 1, b - a - 1);
    std::string camino = linea.substr(b + 1);
    if (camino == "/") camino.clear();
    if (controladores.empty()) {
      for (const char* raiz : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
        libre = std::min(libre, libre_bajo(raiz, camino, "memory.max", "memory.current"));
      }
    } else if (("," + controladores + ",").find(",memory,") != std::string::npos) {
      libre = std::min(libre, libre_bajo("/sys/fs/cgroup/memory", camino, "memory.limit_in_bytes", "memory.usage_in_bytes"));
    }
  }
  return libre;
}

// Pages of the whole address space and of the data segment in use (/proc/self/statm).
void en_uso(uint64_t& total, uint64_t& datos) {
  total = datos = 0;
  std::ifstream f("/proc/self/statm");
  uint64_t tam = 0, res = 0, comp = 0, texto = 0, lib = 0, dat = 0;
  if (f >> tam >> res >> comp >> texto >> lib >> dat) {
    const auto pagina = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    total = tam * pagina;
    datos = dat * pagina;
  }
}

uint64_t bajo_limite(int recurso, uint64_t usado) {
  struct rlimit r {};
  if (getrlimit(recurso, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return SIN_LIMITE;
  return r.rlim_cur > usado ? r.rlim_cur - usado : 0;
}

std::string gigas(uint64_t bytes) {
  char t[32];
  if (bytes >= 1000000000) {
    std::snprintf(t, sizeof t, "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else {
    std::snprintf(t, sizeof t, "%.0f MB", static_cast<double>(bytes) / 1e6);
  }
  return t;
}

}  // namespace

uint64_t NECESARIA(const cli::Opciones& o) {
  const auto ancho = static_cast<uint64_t>(std::floor(o.ancho * o.escala));
  const auto alto = static_cast<uint64_t>(std::floor(o.alto * o.escala));
  return ancho * alto * (o.png.empty() ? 1 : 4);
}

uint64_t DISPONIBLE() {
  uint64_t total = 0, datos = 0;
  en_uso(total, datos);
  uint64_t libre = std::min({bajo_limite(RLIMIT_AS, total), bajo_limite(RLIMIT_DATA, datos), libre_en_el_grupo()});
  struct sysinfo s {};
  if (sysinfo(&s) == 0) libre = std::min(libre, (static_cast<uint64_t>(s.totalram) + s.totalswap) * s.mem_unit);
  return libre;
}

std::string PROBLEMA(const cli::Opciones& o) {
  if (!o.headless) return "";
  const uint64_t necesaria = NECESARIA(o), disponible = DISPONIBLE();
  if (necesaria <= disponible) return "";
  std::ostringstream t;
  t << "--canvas " << o.ancho << "x" << o.alto << " --scale " << o.escala << " makes a picture of "
    << static_cast<uint64_t>(std::floor(o.ancho * o.escala)) << "x" << static_cast<uint64_t>(std::floor(o.alto * o.escala))
    << " pixels that needs about " << gigas(necesaria) << " of memory" << (o.png.empty() ? "" : " with --png")
    << ", and only " << gigas(disponible) << " can be had: give a smaller canvas or scale";
  return t.str();
}

}  // namespace memoria
