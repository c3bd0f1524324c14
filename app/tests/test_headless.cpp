// Tests of the program itself through its command line: the list, the errors, and
// headless runs of the simulations checked against physics computed here.
#include <gtest/gtest.h>
#include <png.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <regex>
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

fs::path carpeta_nueva() {
  static int n = 0;
  const fs::path dir = fs::temp_directory_path() / ("zarvel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
  fs::create_directories(dir);
  return dir;
}

// The program's standard output and error go to out.txt and err.txt, its input is empty.
const std::string REDIRECCIONES = "> out.txt 2> err.txt < /dev/null";

// Runs the program in folder `dir` (it writes telvix.log there): `antes` is shell text put
// before the program (commands ending in "&&", a prefix); `redirecciones` follow it.
Salida correr_en(const fs::path& dir, const std::string& argumentos, const std::string& antes = "",
                 const std::string& redirecciones = REDIRECCIONES) {
  const std::string cmd = "cd '" + dir.string() + "' && " + antes + "'" ZARVEL_BIN "' " + argumentos + " " + redirecciones;
  const int status = std::system(cmd.c_str());
  Salida s;
  s.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  s.out = leer(dir / "out.txt");
  s.err = leer(dir / "err.txt");
  return s;
}

// Runs the program in a fresh folder of its own.
Salida correr(const std::string& argumentos, const std::string& antes = "") {
  return correr_en(carpeta_nueva(), argumentos, antes);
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

// ---------------------------------------------------------------- outputs and exits
// What the program leaves behind when its outputs cannot be written as asked: one row per
// way an output can fail. Each row prepares the folder (shell text before the program),
// runs the program there, and checks the exit code, what standard error names, and what is
// left in the folder afterwards.
struct Fila {
  const char* caso;
  std::string antes;      // shell commands before the program, each ending in "&&", or a prefix
  std::string argumentos;
  std::string redirecciones;  // of the program's standard input, output and error
  int codigo;
  std::vector<std::string> en_err;  // texts standard error must contain
  std::function<void(const fs::path& dir, const Salida& s)> despues = nullptr;
  bool necesita_mknod = false;      // device nodes can only be made as root
};

std::string tipo_de(const fs::path& p) {
  struct stat st {};
  if (lstat(p.c_str(), &st) != 0) return "nothing";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISCHR(st.st_mode)) return "char device";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISDIR(st.st_mode)) return "folder";
  return "other";
}

// Files of `dir` besides the harness's own out.txt and err.txt.
std::vector<std::string> quedan(const fs::path& dir) {
  std::vector<std::string> nombres;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n != "out.txt" && n != "err.txt") nombres.push_back(n);
  }
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}
using Nombres = std::vector<std::string>;

// A value of a read-out that reads as a negative zero ("-0", "-0.0" ...).
bool cero_negativo(const std::string& out) {
  static const std::regex patron("\t-0(\\.0*)?\t");
  return std::regex_search(out, patron);
}

// Checks that a run printed its n read-outs (each checked for a negative zero by the table).
std::function<void(const fs::path&, const Salida&)> lecturas_de(size_t n) {
  return [n](const fs::path&, const Salida& s) { EXPECT_EQ(lecturas(s.out).size(), n) << s.out; };
}

// The program with a size limit on the files it writes: writes past it fail (SIGXFSZ is
// ignored, as a shell with "trap '' XFSZ" leaves it) instead of killing the process.
std::string con_limite_kb(int kb) { return "trap '' XFSZ && ulimit -f " + std::to_string(kb) + " && "; }

const std::vector<Fila>& filas_de_salidas() {
  static const std::vector<Fila> filas = {
      {"1 csv past the size limit, no file before", con_limite_kb(64), "--run U_ZARVEL31 --headless --csv t.csv",
       REDIRECCIONES, 1, {"cannot write t.csv", "File too large"},
       [](const fs::path& dir, const Salida& s) {
         EXPECT_EQ(quedan(dir), (Nombres{"telvix.log"})) << "no partial file, no leftover";
         EXPECT_EQ(s.out, "");
       }},
      {"1 csv past the size limit, a file before", "printf old > t.csv && " + con_limite_kb(64),
       "--run U_ZARVEL31 --headless --csv t.csv", REDIRECCIONES, 1, {"cannot write t.csv", "File too large"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / "t.csv"), "old") << "what was there is kept whole";
         EXPECT_EQ(quedan(dir), (Nombres{"t.csv", "telvix.log"}));
       }},
      {"1 png past the size limit, a file before", "printf old > s.png && " + con_limite_kb(8),
       "--run U_ZARVEL31 --headless --png s.png", REDIRECCIONES, 1, {"cannot write s.png", "File too large"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / "s.png"), "old");
         EXPECT_EQ(quedan(dir), (Nombres{"s.png", "telvix.log"}));
       }},
      // Without "trap '' XFSZ" the kernel's SIGXFSZ would end the process (exit 153).
      {"1 csv past the size limit, SIGXFSZ as the program finds it", "ulimit -f 64 && ",
       "--run U_ZARVEL31 --headless --csv t.csv", REDIRECCIONES, 1, {"cannot write t.csv", "File too large"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(quedan(dir), (Nombres{"telvix.log"})) << "no partial file"; }},
      {"1 png past the size limit, SIGXFSZ as the program finds it", "printf old > s.png && ulimit -f 8 && ",
       "--run U_ZARVEL31 --headless --png s.png", REDIRECCIONES, 1, {"cannot write s.png", "File too large"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / "s.png"), "old");
         EXPECT_EQ(quedan(dir), (Nombres{"s.png", "telvix.log"}));
       }},
      {"1 png and csv replace what was there when complete",
       "printf old > s.png && printf old > t.csv && chmod 640 t.csv && ln -s t.csv link.csv && ",
       "--run U_ZARVEL31 --headless --png s.png --csv link.csv", REDIRECCIONES, 0, {},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / "s.png").substr(1, 3), "PNG");
         EXPECT_EQ(leer(dir / "t.csv").substr(0, 17), "time_s,angle_deg,") << "written through the link";
         EXPECT_EQ(tipo_de(dir / "link.csv"), "link") << "the link itself stays";
         EXPECT_EQ(fs::status(dir / "t.csv").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         EXPECT_EQ(quedan(dir), (Nombres{"link.csv", "s.png", "t.csv", "telvix.log"}));
       }},
      {"3 a device node at the png's name", "mknod -m 666 full c 1 7 && ",
       "--run U_ZARVEL31 --headless --png ./full", REDIRECCIONES, 2, {"./full", "not a regular file"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(tipo_de(dir / "full"), "char device") << "the node is neither removed nor replaced";
         EXPECT_EQ(quedan(dir), (Nombres{"full"})) << "refused before the run";
       },
       true},
      {"3 a pipe at the csv's name", "mkfifo x.csv && timeout 120 ", "--run U_ZARVEL31 --headless --csv x.csv",
       REDIRECCIONES, 2, {"x.csv", "not a regular file"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(tipo_de(dir / "x.csv"), "fifo"); }},
      {"3 a folder at the png's name", "mkdir d.png && ", "--run U_ZARVEL31 --headless --png d.png", REDIRECCIONES, 2,
       {"d.png", "folder"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(tipo_de(dir / "d.png"), "folder"); }},
      {"4 png and csv name one file", "", "--run U_ZARVEL31 --headless --png same.out --csv ./same.out", REDIRECCIONES,
       2, {"must differ"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(quedan(dir), Nombres{}) << "refused before the run"; }},
      {"4 png and csv name one file through a link", "printf old > same.out && ln -s same.out link.out && ",
       "--run U_ZARVEL31 --headless --png same.out --csv link.out", REDIRECCIONES, 2, {"must differ"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(leer(dir / "same.out"), "old"); }},
      {"5 --list on a full device", "mknod -m 666 full c 1 7 && ", "--list", "> full 2> err.txt < /dev/null", 1,
       {"standard output", "No space left on device"}, nullptr, true},
      {"5 --help on a full device", "mknod -m 666 full c 1 7 && ", "--help", "> full 2> err.txt < /dev/null", 1,
       {"standard output", "No space left on device"}, nullptr, true},
      {"5 read-outs on a full device", "mknod -m 666 full c 1 7 && ", "--run U_ZARVEL31 --headless", "> full 2> err.txt < /dev/null", 1,
       {"standard output", "No space left on device"}, nullptr, true},
      {"6 a pipe at the trace log's name", "mkfifo telvix.log && timeout 120 ", "--run U_ZARVEL31 --headless",
       REDIRECCIONES, 0, {"warning", "telvix.log", "not a regular file"},
       [](const fs::path& dir, const Salida& s) {
         EXPECT_EQ(tipo_de(dir / "telvix.log"), "fifo");
         EXPECT_NE(s.out.find("Disparo\t30\t"), std::string::npos) << "the run went on: " << s.out;
       }},
      {"6 a link at the trace log's name", "printf keep > other && ln -s other telvix.log && ",
       "--run U_ZARVEL31 --headless", REDIRECCIONES, 0, {"warning", "telvix.log", "symbolic link"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / "other"), "keep") << "the link is not followed";
         EXPECT_EQ(tipo_de(dir / "telvix.log"), "link");
       }},
      {"6 a hard link at the trace log's name", "printf keep > other && ln other telvix.log && ",
       "--run U_ZARVEL31 --headless", REDIRECCIONES, 0, {"warning", "telvix.log", "1 other hard link"},
       [](const fs::path& dir, const Salida& s) {
         EXPECT_EQ(leer(dir / "other"), "keep") << "the file it is linked to is not emptied";
         EXPECT_EQ(leer(dir / "telvix.log"), "keep");
         EXPECT_NE(s.out.find("Disparo\t30\t"), std::string::npos) << "the run went on: " << s.out;
       }},
      {"7 a csv in a folder that does not exist", "", "--run U_ZARVEL35 --headless --sweeps 3000 --csv /nonexistent/x.csv",
       REDIRECCIONES, 2, {"/nonexistent/x.csv", "No such file or directory"},
       [](const fs::path& dir, const Salida& s) {
         EXPECT_EQ(s.out, "");
         EXPECT_EQ(quedan(dir), Nombres{}) << "refused before anything started (not even the trace log)";
       }},
      {"7 a png in /proc", "", "--run U_ZARVEL35 --headless --sweeps 3000 --png /proc/x.png", REDIRECCIONES, 2,
       {"/proc/x.png", "no new file can be made in /proc"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(quedan(dir), Nombres{}) << "refused before the run"; }},
      {"7 a csv in /sys", "", "--run U_ZARVEL35 --headless --sweeps 3000 --csv /sys/x.csv", REDIRECCIONES, 2,
       {"/sys/x.csv", "no new file can be made in /sys"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(quedan(dir), Nombres{}) << "refused before the run"; }},
      // The longest name a folder takes (255 bytes) works: the temporary name beside it is
      // shortened to fit. One byte more is refused before the run.
      {"7 a csv name of 255 characters", "", "--run U_ZARVEL31 --headless --csv " + std::string(251, 'n') + ".csv",
       REDIRECCIONES, 0, {},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / (std::string(251, 'n') + ".csv")).substr(0, 17), "time_s,angle_deg,");
         EXPECT_EQ(quedan(dir), (Nombres{std::string(251, 'n') + ".csv", "telvix.log"})) << "no partial file left";
       }},
      {"7 a png name of 255 characters, some of them two bytes long", "",
       "--run U_ZARVEL31 --headless --png " + std::string(249, 'n') + "\xC3\xB1.png", REDIRECCIONES, 0, {},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(leer(dir / (std::string(249, 'n') + "\xC3\xB1.png")).substr(1, 3), "PNG");
         EXPECT_EQ(quedan(dir).size(), 2u) << "no partial file left";
       }},
      {"7 a csv name of 256 characters", "", "--run U_ZARVEL35 --headless --sweeps 3000 --csv " + std::string(252, 'n') + ".csv",
       REDIRECCIONES, 2, {"--csv", "File name too long"},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(quedan(dir), Nombres{}) << "refused before the run"; }},
      {"8 standard output closed", "", "--run U_ZARVEL31 --headless", ">&- 2> err.txt < /dev/null", 1,
       {"standard output", "Bad file descriptor"},
       [](const fs::path& dir, const Salida&) {
         EXPECT_EQ(tipo_de(dir / "telvix.log"), "file");
         EXPECT_EQ(leer(dir / "telvix.log"), "") << "the read-outs did not land in the trace log";
       }},
      {"8 all three standard descriptors closed", "", "--run U_ZARVEL31 --headless", ">&- 2>&- <&-", 1, {},
       [](const fs::path& dir, const Salida&) { EXPECT_EQ(leer(dir / "telvix.log"), ""); }},
      {"9 an empty --run", "", "--run ''", REDIRECCIONES, 2, {"--run"}},
      {"9 an empty --png", "", "--run U_ZARVEL31 --headless --png ''", REDIRECCIONES, 2, {"--png"}},
      {"9 an empty --csv", "", "--run U_ZARVEL31 --headless --csv ''", REDIRECCIONES, 2, {"--csv"}},
      {"9 --run twice", "", "--run U_ZARVEL31 --run U_ZARVEL32 --headless", REDIRECCIONES, 2, {"--run", "more than once"}},
      {"9 --sweeps twice", "", "--run U_ZARVEL31 --headless --sweeps 1 --sweeps 2", REDIRECCIONES, 2,
       {"--sweeps", "more than once"}},
      {"9 --png twice", "", "--run U_ZARVEL31 --headless --png a.png --png b.png", REDIRECCIONES, 2,
       {"--png", "more than once"}},
      // The current dies out at these angles: its read-out rounds to zero from below.
      {"10 U_ZARVEL37 at 90 degrees", "", "--run U_ZARVEL37 --headless --sweeps 2 --set Disparo=90", REDIRECCIONES, 0,
       {}, lecturas_de(6)},
      {"10 U_ZARVEL38 at 90 degrees", "", "--run U_ZARVEL38 --headless --sweeps 2 --set Disparo=90", REDIRECCIONES, 0,
       {}, lecturas_de(5)},
      {"10 U_ZARVEL39 at 80 degrees", "", "--run U_ZARVEL39 --headless --sweeps 2 --set Disparo=80", REDIRECCIONES, 0,
       {}, lecturas_de(5)},
      {"10 U_ZARVEL39 at 100 degrees", "", "--run U_ZARVEL39 --headless --sweeps 2 --set Disparo=100", REDIRECCIONES,
       0, {}, lecturas_de(5)},
  };
  return filas;
}

TEST(Salidas, EveryFailedOutputIsReportedAndLeavesNothingHalfDone) {
  const fs::path prueba = carpeta_nueva();
  const bool hay_mknod = std::system(("mknod '" + (prueba / "n").string() + "' c 1 3 2>/dev/null").c_str()) == 0;
  fs::remove_all(prueba);
  for (const Fila& f : filas_de_salidas()) {
    SCOPED_TRACE(f.caso);
    if (f.necesita_mknod && !hay_mknod) {
      std::cout << "[ skipped  ] " << f.caso << ": device nodes need root\n";
      continue;
    }
    const fs::path dir = carpeta_nueva();
    const Salida s = correr_en(dir, f.argumentos, f.antes, f.redirecciones);
    EXPECT_EQ(s.codigo, f.codigo) << s.err;
    if (!f.en_err.empty()) {
      EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << "one line: " << s.err;
    }
    for (const std::string& texto : f.en_err) EXPECT_NE(s.err.find(texto), std::string::npos) << texto << " in: " << s.err;
    EXPECT_FALSE(cero_negativo(s.out)) << s.out;
    if (f.despues) f.despues(dir, s);
    fs::remove_all(dir);
  }
}

// ---------------------------------------------------------------- signals and memory
// The program started in `dir` with `args`, its standard output on `salida`, its standard
// error on err.txt there, its input empty.
pid_t lanzar(const fs::path& dir, const std::vector<std::string>& args, int salida) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nada = ::open("/dev/null", O_RDONLY);
    if (err < 0 || nada < 0 || dup2(nada, 0) < 0 || dup2(salida, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(ZARVEL_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZARVEL_BIN, argv.data());
    _exit(127);
  }
  return pid;
}

// The exit code, or 128 + the signal that ended the process.
int esperar(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The name of a partial output file in `dir` (".NAME.part-PID-N"), or "".
std::string parcial_en(const fs::path& dir) {
  std::string encontrado;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (std::string_view(e->d_name).find(".part-") != std::string_view::npos) encontrado = e->d_name;
    }
    closedir(d);
  }
  return encontrado;
}

struct FilaSenal {
  int senal;
  const char* en_err;
};

// A signal that arrives while an output file is being written: the program is stopped the
// moment a partial file is seen in the folder (polled), the file is checked to be still
// there, and the signal is sent before the program goes on. It ends with code 1 and its
// line, the partial file is gone and the file that was there before is untouched. A run
// whose partial files all came and went between two looks is run again.
TEST(Senales, ASignalWhileAnOutputIsWrittenLeavesNoPartialFile) {
  const FilaSenal filas[] = {
      {SIGINT, "interrupted (SIGINT)"},
      {SIGTERM, "asked to end (SIGTERM)"},
      {SIGHUP, "(SIGHUP)"},
      {SIGPIPE, "SIGPIPE sent by another process"},
      {SIGXFSZ, "SIGXFSZ sent by another process"},
  };
  const std::vector<std::string> salidas[] = {{"--csv", "t.csv"}, {"--png", "t.png", "--canvas", "2048x1536"}};
  for (const FilaSenal& f : filas) {
    for (const auto& salida : salidas) {
      SCOPED_TRACE(std::string(strsignal(f.senal)) + " " + salida[0]);
      bool cayo = false;
      for (int intento = 0; intento < 300 && !cayo; ++intento) {
        const fs::path dir = carpeta_nueva();
        { std::ofstream(dir / salida[1]) << "old"; }
        const int out = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{"--run", "U_ZARVEL31", "--headless"};
        args.insert(args.end(), salida.begin(), salida.end());
        const pid_t pid = lanzar(dir, args, out);
        ::close(out);
        int status = 0;
        while (!cayo && waitpid(pid, &status, WNOHANG) == 0) {
          const std::string parcial = parcial_en(dir);
          if (parcial.empty()) continue;
          kill(pid, SIGSTOP);
          if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) break;  // it had ended
          struct stat st {};
          if (lstat((dir / parcial).c_str(), &st) == 0) {
            kill(pid, f.senal);
            cayo = true;
          }
          kill(pid, SIGCONT);
        }
        if (!cayo) {
          esperar(pid);
          fs::remove_all(dir);
          continue;
        }
        EXPECT_EQ(esperar(pid), 1) << "after " << intento + 1 << " runs";
        const std::string err = leer(dir / "err.txt");
        EXPECT_NE(err.find(f.en_err), std::string::npos) << err;
        EXPECT_EQ(parcial_en(dir), "") << "the partial file is removed";
        EXPECT_EQ(leer(dir / salida[1]), "old") << "what was there is untouched";
        fs::remove_all(dir);
      }
      EXPECT_TRUE(cayo) << "no run was caught with its partial file";
    }
  }
}

// A reader of standard output that went away is reported: code 1 and the reason, not an
// exit by SIGPIPE.
TEST(Senales, AReaderThatWentAwayIsReported) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list"}, std::vector<std::string>{"--run", "U_ZARVEL31", "--headless"}}) {
    SCOPED_TRACE(args.back());
    const fs::path dir = carpeta_nueva();
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    ::close(tubo[0]);  // no reader from the start
    const pid_t pid = lanzar(dir, args, tubo[1]);
    ::close(tubo[1]);
    EXPECT_EQ(esperar(pid), 1);
    const std::string err = leer(dir / "err.txt");
    EXPECT_NE(err.find("cannot write standard output: Broken pipe"), std::string::npos) << err;
    fs::remove_all(dir);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool CON_ASAN = true;  // its shadow memory needs more address space than any limit here leaves
#else
constexpr bool CON_ASAN = false;
#endif

// A picture larger than the memory that can be had is refused before the run (code 2),
// whether by the framebuffer alone or with the RGB copy that --png needs.
TEST(Memoria, APictureTooLargeForTheLimitIsRefusedBeforeTheRun) {
  if (CON_ASAN) GTEST_SKIP() << "memory limits and the address sanitizer do not go together";
  struct Caso {
    const char* argumentos;
    const char* en_err;
  };
  for (const Caso& c : {Caso{"--canvas 8192x8192 --scale 8", "65536x65536 pixels that needs about 4.3 GB"},
                        Caso{"--canvas 8192x8192 --scale 4 --png x.png", "32768x32768 pixels that needs about 4.3 GB"}}) {
    SCOPED_TRACE(c.argumentos);
    const fs::path dir = carpeta_nueva();
    const Salida s = correr_en(dir, std::string("--run U_ZARVEL31 --headless ") + c.argumentos, "ulimit -v 3000000 && ");
    EXPECT_EQ(s.codigo, 2) << s.err;
    EXPECT_NE(s.err.find(c.en_err), std::string::npos) << s.err;
    EXPECT_NE(s.err.find("can be had"), std::string::npos) << s.err;
    EXPECT_EQ(quedan(dir), Nombres{}) << "refused before anything started";
    fs::remove_all(dir);
  }
}

// Between the limit that refuses a picture and the one that lets the run through, some
// allocation of the run fails: every such run ends with its line and code 1, never an
// abort. Limits 1 MB apart from the framebuffer's size up.
TEST(Memoria, AnAllocationThatFailsDuringTheRunEndsWithALine) {
  if (CON_ASAN) GTEST_SKIP() << "memory limits and the address sanitizer do not go together";
  const long framebuffer_kb = 8192L * 8192 / 1024;
  int sin_memoria = 0, rechazadas = 0, hechas = 0;
  for (long kb = framebuffer_kb; kb <= framebuffer_kb + 120000 && hechas == 0; kb += 1000) {
    const fs::path dir = carpeta_nueva();
    const Salida s = correr_en(dir, "--run U_ZARVEL31 --headless --canvas 4096x4096 --scale 2",
                               "ulimit -v " + std::to_string(kb) + " && ");
    SCOPED_TRACE("ulimit -v " + std::to_string(kb) + ": " + s.err);
    if (s.codigo == 2) {
      ++rechazadas;
      EXPECT_NE(s.err.find("can be had"), std::string::npos);
    } else if (s.codigo == 1) {
      ++sin_memoria;
      EXPECT_NE(s.err.find("zarvel: out of memory"), std::string::npos);
    } else {
      EXPECT_EQ(s.codigo, 0) << "neither refused, nor out of memory, nor done";
      ++hechas;
    }
    fs::remove_all(dir);
  }
  EXPECT_GT(rechazadas, 0);
  EXPECT_GT(sin_memoria, 0) << "no limit made an allocation of the run fail";
  EXPECT_EQ(hechas, 1);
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

  // Before the firing instant the load voltage (uD) is only the off-state leakage.
  const Csv c = leer_csv(csv);
  const int angulo = c.col("angle_deg"), carga = c.col("uD [V]");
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
    const double t = f[c.col("time_s")], v = f[c.col("uD [V]")];
    if (t_antes >= 0) {
      integral += 0.5 * (v + v_antes) * (t - t_antes);
      duracion += t - t_antes;
    }
    t_antes = t;
    v_antes = v;
    if (std::fabs(grados - 30) < 0.5) continue;  // the diodes commutate at 30, 90, 150 ...
    ++filas;
    // The diode currents D1..D6 in amperes (their lanes' baselines and scale taken out).
    int superiores = 0, inferiores = 0;
    for (int k = 1; k <= 6; ++k) {
      const double i = f[c.col("iD" + std::to_string(k) + " [A]")];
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
