// pathdrvs - reads the two folder names of pathDrvs.cfg: two lines at most, each cut at a
// bounded length; the file is only read, never interpreted.
#include "panel/pathdrvs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace pathdrvs {

std::string PATHTOBGI;
std::string PATHTOFONTS;

namespace {

// More than two lines of any sensible length; what lies beyond is never read.
constexpr std::size_t BYTES_LEIDOS = 64 * 1024;

// Reads at most `limite` bytes of a regular file; empty when it cannot. The file is
// opened without blocking so that a FIFO or a device in its place cannot hang the start.
std::string leer_principio(const std::string& archivo, std::size_t limite) {
  const int fd = ::open(archivo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string datos;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    datos.resize(limite);
    std::size_t leidos = 0;
    while (leidos < limite) {
      const ssize_t n = ::read(fd, datos.data() + leidos, limite - leidos);
      if (n <= 0) break;
      leidos += static_cast<std::size_t>(n);
    }
    datos.resize(leidos);
  }
  ::close(fd);
  return datos;
}

// The next line of `resto` (without its CR LF or LF), cut at LARGO_MAXIMO; `resto` moves
// past it.
std::string siguiente_linea(std::string_view& resto) {
  const std::size_t fin = resto.find('\n');
  std::string_view linea = resto.substr(0, fin);
  resto = fin == std::string_view::npos ? std::string_view{} : resto.substr(fin + 1);
  if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
  if (linea.size() > LARGO_MAXIMO) linea = linea.substr(0, LARGO_MAXIMO);
  return std::string(linea);
}

}  // namespace

void INIT(const std::string& archivo) {
  PATHTOBGI.clear();
  PATHTOFONTS.clear();
  const std::string datos = leer_principio(archivo, BYTES_LEIDOS);
  std::string_view resto = datos;
  PATHTOBGI = siguiente_linea(resto);
  PATHTOFONTS = siguiente_linea(resto);
}

void INIT() { INIT(ARCHIVO); }

}  // namespace pathdrvs
