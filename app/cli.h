// cli - the command line: what the user asked for, parsed and checked.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cli {

enum class Accion { Lanzador, Ayuda, Lista, Ejecutar };

struct Opciones {
  Accion accion = Accion::Lanzador;
  std::string unidad;           // --run NAME
  bool headless = false;        // --headless
  int barridos = 0;             // --sweeps N (headless only; 0 = not given)
  std::vector<std::pair<std::string, double>> sets;  // --set VAR=VALUE
  std::string png;              // --png FILE (headless only)
  std::string csv;              // --csv FILE (headless only)
  bool estabilizar = false;     // --settle (headless only)
  bool teoria = false;          // --theory (headless only): the formula's value beside each read-out
  std::vector<std::pair<std::string, double>> referencia;  // --ref VAR=VALUE (headless only)
  bool medidas = false;         // --measure (headless only): measurements from the waveforms
  int ancho = 800, alto = 600;  // --canvas WxH
  double escala = 1.0;          // --scale S (headless: the picture S times the canvas)
  bool menu = false;            // --menu: started from the desktop menu (the log in a state folder)
  // Handouts (headless): a parameter sweep, a print figure, a harmonic table, an even CSV.
  struct Barrido {
    std::string variable;  // --sweep VAR=FROM:TO:STEP (empty: no sweep)
    double desde = 0, hasta = 0, paso = 0;
    std::string csv, png;               // --sweep-csv FILE, --sweep-png FILE
    std::vector<std::string> curvas;    // --sweep-plot LABEL[,LABEL...] (empty: the default)
  } barrido;
  bool figura = false;      // --figure: --png is a print figure of the scope's frames
  std::string armonicos;    // --harmonics FILE
  int puntos_csv = 0;       // --csv-points N (0: the traced steps)
};

// The values of a sweep, FROM, FROM + STEP ... up to TO (TO itself when a step lands on it
// within a millionth of the step), each to 12 significant digits.
std::vector<double> VALORES_DEL_BARRIDO(const Opciones::Barrido& barrido);

// Parses argv. On error returns false with a one-line message in `error`.
bool ANALIZAR(const std::vector<std::string>& args, Opciones& opciones, std::string& error);

// Checks the output files of a run before it starts: --png, --csv, --harmonics,
// --sweep-csv and --sweep-png name different files,
// and each can be written (its folder exists and is writable; what is there now is nothing
// or a regular file). On error returns false with a one-line message in `error`.
bool COMPROBAR_SALIDAS(const Opciones& opciones, std::string& error);

// The text of --help.
std::string AYUDA();

}  // namespace cli
