// ucntrl - the interactive control panel: the control classes (text blocks, read-outs,
// push buttons, variable controls), the panel collections that route keys and mouse
// events to them, and the run hooks that put the panel between the engine and the
// experiment (one poll of keyboard and mouse after every accepted step, pause, quit).
//
// Sections: [geometry] [events] [controls] [panels] [globals] [run hooks] [keyboard]
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ucntrl {

// ---------------------------------------------------------------- [geometry]
// Panel rows are numbered from 0; the top of row R is at y = 60 + ALTORENGLON * R, and
// every x is taken from the right edge of the window (GETMAXX at drawing time).
constexpr int32_t ALTORENGLON = 43;
constexpr int32_t Y_PRIMER_RENGLON = 60;
constexpr int32_t y_renglon(int32_t renglon) { return Y_PRIMER_RENGLON + ALTORENGLON * renglon; }
// Lines below its row's top that a three-line text block's bar reaches.
constexpr int32_t ALTO_TEXTO_DEL_PANEL = 40;

// ---------------------------------------------------------------- [events]
enum TMOUSEEVENT : uint8_t {
  BOTONIZQABAJO = 0,   // left button went down
  BOTONIZQARRIBA = 1,  // left button went up
  ARRIVO = 2,          // the pointer arrived over the control
  ABANDONO = 3,        // the pointer left it
  MOVIMIENTO = 4,      // the pointer moved
  BOTONDERABAJO = 5,   // right button down
  BOTONDERARRIBA = 6,  // right button up
};

// A value as the panel shows it: fixed point with `decimales` places (0 to 20), right-aligned
// in `ancho` characters. A value that rounds to zero is shown without a sign ("0.0", never
// "-0.0"). The headless read-outs print through it too.
std::string formato(double valor, int ancho, int decimales);

// The character handed to the controls on a poll without a key: it matches no letter.
constexpr char SIN_TECLA = static_cast<char>(225);

// A parameterless action (a button's procedure, an engine hook).
using TPROC = void (*)();

// ---------------------------------------------------------------- [controls]
// Base of all controls. A control draws itself once when it is built and afterwards
// only through the operations below. The destructor plays the part of DONE.
class TCTRL {
 public:
  char LETRACONTROL = '\0';  // keyboard letter; no control of the panel is given one
  int32_t RENGLON = 0;       // panel row
  std::string TEXTO1;        // label
  std::string TEXTO2;        // unit
  int32_t CAMPO = 0;         // blanks between the two texts of the base text line

  TCTRL() = default;
  TCTRL(const TCTRL&) = delete;
  TCTRL& operator=(const TCTRL&) = delete;
  virtual ~TCTRL() = default;

  // With its letter: upper case steps up, lower case steps down. A control without a
  // letter (NUL) ignores the keyboard.
  virtual void ACTUARONKEY(char LETRA);
  virtual void ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT);
  // Base text line: "<letter>) TEXTO" at a place given by the row and INTERLINEADO.
  virtual void WRITETXT(const std::string& TEXTO);
  // TEXTO1, CAMPO blanks and TEXTO2 handed to WRITETXT.
  virtual void PINTAR();
  virtual void INCREMENTAR();
  virtual void DECREMENTAR();
  virtual bool TOCADOXY(int32_t X, int32_t Y);
  // Draws the whole control again as it stands (after the window changed size and the
  // screen was cleared); the base draws its text line.
  virtual void REDIBUJAR();
};
using PCTRL = TCTRL*;

// Three-line text block on blue, drawn once; no behaviour afterwards.
class TCTRLVERTEXTO : public TCTRL {
 public:
  TCTRLVERTEXTO(int32_t XRENGLON, const std::string& TEXTO_ARRIBA, const std::string& TEXTO_MEDIO,
                const std::string& TEXTO_ABAJO);
  static TCTRLVERTEXTO* INIT(int32_t XRENGLON, const std::string& TEXTO_ARRIBA,
                             const std::string& TEXTO_MEDIO, const std::string& TEXTO_ABAJO);
  void WRITETXT(const std::string& TEXTO) override;
  void PINTAR() override;
  void REDIBUJAR() override;

 private:
  std::string arriba_, medio_, abajo_;
};
using PCTRLVERTEXTO = TCTRLVERTEXTO*;

// Read-out of two variables; ACTUARONKEY redraws a value that changed since last shown.
// The variables must outlive the control.
class TCTRLVER2VAR : public TCTRL {
 public:
  std::string TEXTO3;  // second label
  std::string TEXTO4;  // second unit
  int32_t DECIMALES1 = 0;
  int32_t DECIMALES2 = 0;
  double VALOR_MOSTRADO1 = 0.0;
  double VALOR_MOSTRADO2 = 0.0;
  double* PVAR1 = nullptr;
  double* PVAR2 = nullptr;

  TCTRLVER2VAR(int32_t XRENGLON, const std::string& XTEXTO11, const std::string& XTEXTO12,
               int32_t XDECIMALES1, double& VARIABLE1, const std::string& XTEXTO21,
               const std::string& XTEXTO22, int32_t XDECIMALES2, double& VARIABLE2);
  static TCTRLVER2VAR* INIT(int32_t XRENGLON, const std::string& XTEXTO11,
                            const std::string& XTEXTO12, int32_t XDECIMALES1, double& VARIABLE1,
                            const std::string& XTEXTO21, const std::string& XTEXTO22,
                            int32_t XDECIMALES2, double& VARIABLE2);
  void ACTUARONKEY(char LETRA) override;
  void WRITETXT(const std::string& TEXTO) override;
  void REDIBUJAR() override;

 private:
  void dibujar_marco();
};
using PCTRLVER2VAR = TCTRLVER2VAR*;

// Push button: the action runs when the left button goes down and comes up over it
// without the pointer leaving it in between. A button taller than 34 pixels shows the logo.
class TCTRLBOTON : public TCTRL {
 public:
  TPROC XPROC = nullptr;  // the action (none: the button does nothing)
  bool APRETADO = false;  // pressed
  int32_t XX1 = 0, YY1 = 0, XX2 = 0, YY2 = 0;

  TCTRLBOTON(int32_t NXX1, int32_t NYY1, int32_t NXX2, int32_t NYY2, const std::string& XTEXTO1,
             TPROC NXPROC);
  static TCTRLBOTON* INIT(int32_t NXX1, int32_t NYY1, int32_t NXX2, int32_t NYY2,
                          const std::string& XTEXTO1, TPROC NXPROC);
  void ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) override;
  void WRITETXT(const std::string& TEXTO) override;
  bool TOCADOXY(int32_t X, int32_t Y) override;
  // Redraws the face, pressed or released after APRETADO.
  virtual void PAINT();
  void REDIBUJAR() override;

 protected:
  TCTRLBOTON() = default;  // for descendants that lay themselves out
  // The press, release and leave of the left button, shared by every push button: presses
  // and releases redraw the face; true when a release completes a click (the caller then
  // runs its action and redraws the face released).
  bool CLIC_COMPLETO(TMOUSEEVENT MOUSEEVENT);
};
using PCTRLBOTON = TCTRLBOTON*;

// Variable control: "<<" and ">>" step VALOR by INCR within [MIN, MAX]; the variable
// receives VALOR * FACTOR, where FACTOR comes from the unit's SI prefix ("mH" -> 0.001).
// Building it overwrites the variable with the initial value. The variable must outlive it.
class TCTRLBOTONVAR : public TCTRLBOTON {
 public:
  double VALOR = 0.0;   // display units
  double FACTOR = 1.0;  // display unit to variable unit
  int32_t DESPLAZAMIENTO = 0;  // from "<<" to ">>"
  int32_t BOTON = 0;           // half hit last: 0 "<<", 1 ">>"
  double* PVAR = nullptr;
  int32_t DECI = 0;
  double MIN = 0.0, MAX = 0.0, DEF = 0.0, INCR = 0.0;

  TCTRLBOTONVAR(int32_t XRENGLON, const std::string& XTEXTO1, const std::string& XTEXTO2,
                int32_t XDECI, double XMIN, double XMAX, double XDEF, double XINCR,
                double& VARIABLECONTROLADA);
  static TCTRLBOTONVAR* INIT(int32_t XRENGLON, const std::string& XTEXTO1,
                             const std::string& XTEXTO2, int32_t XDECI, double XMIN, double XMAX,
                             double XDEF, double XINCR, double& VARIABLECONTROLADA);
  void ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) override;
  void WRITETXT(const std::string& TEXTO) override;
  void INCREMENTAR() override;
  void DECREMENTAR() override;
  bool TOCADOXY(int32_t X, int32_t Y) override;
  void PAINT() override;
  void REDIBUJAR() override;

  // Auto-repeat of a held "<<" or ">>": called at every poll; once the left button has
  // been held on a half for RETARDO_REPETICION ms, that half steps now and then every
  // PERIODO_REPETICION ms (at most one step a poll; a late poll does not catch up). A hold
  // that stepped this way ends without the step of the release; a shorter one is a click.
  void REPETIR();

  // Limits in force (for a control with variable limits, those of its variables now).
  virtual double minimo() const;
  virtual double maximo() const;
  // Sets the value as the user would have stepped it there (clamped to the limits, no
  // beep): drawn in light green, the variable receives value * FACTOR. For batch runs.
  void FIJAR(double valor);

 protected:
  // Black value field, then VALOR in the colour given (and TEXTO2 when asked).
  void escribir_valor(int32_t fin_del_campo, int color, bool con_unidad);
  // The control's frame, limits, label, both halves released, and valor in light green.
  void dibujar(double valor);
  // One step of the value up or down, clamped to MAX or MIN with the limit's beep, shown
  // in light green (with the unit when asked) and written to the variable.
  void subir(bool con_unidad);
  void bajar(bool con_unidad);

 private:
  void paso_del_boton();  // the step of the half in BOTON
  int64_t apretado_desde = 0;  // reloj_ms() when the left button went down on it
  int32_t repeticiones = 0;    // steps made by holding it
};
using PCTRLBOTONVAR = TCTRLBOTONVAR*;

// Variable control whose limits follow two variables and whose value follows the
// controlled variable when the program changes it (then drawn in light grey).
class TCTRLBOTONVAR2 : public TCTRLBOTONVAR {
 public:
  double* PMIN = nullptr;
  double* PMAX = nullptr;

  TCTRLBOTONVAR2(int32_t XRENGLON, const std::string& XTEXTO1, const std::string& XTEXTO2,
                 int32_t XDECI, double& XMIN, double& XMAX, double XDEF, double XINCR,
                 double& VARIABLECONTROLADA);
  static TCTRLBOTONVAR2* INIT(int32_t XRENGLON, const std::string& XTEXTO1,
                              const std::string& XTEXTO2, int32_t XDECI, double& XMIN,
                              double& XMAX, double XDEF, double XINCR, double& VARIABLECONTROLADA);
  void ACTUARONKEY(char LETRA) override;
  void INCREMENTAR() override;
  void DECREMENTAR() override;
  double minimo() const override;
  double maximo() const override;

 private:
  void refrescar_limites();
  void releer();
};
using PCTRLBOTONVAR2 = TCTRLBOTONVAR2*;

// Full-width button of a row (126 x 30 pixels) that runs a procedure.
class TCTRLBOTONPROC : public TCTRLBOTON {
 public:
  TCTRLBOTONPROC(int32_t XRENGLON, const std::string& XTEXTO1, TPROC NXPROC);
  static TCTRLBOTONPROC* INIT(int32_t XRENGLON, const std::string& XTEXTO1, TPROC NXPROC);
};
using PCTRLBOTONPROC = TCTRLBOTONPROC*;

// ---------------------------------------------------------------- [panels]
// An ordered collection of controls; it owns them (they live as long as the panel, and
// the panels of the run as long as the process). Mouse events go to the control under
// the pointer (the first inserted, where controls overlap).
class TCONTROLES {
 public:
  std::vector<PCTRL> LISTA;  // insertion order
  PCTRL PACTIVO = nullptr;   // the control under the pointer, if any

  TCONTROLES() = default;  // INIT: empty, no active control
  TCONTROLES(const TCONTROLES&) = delete;
  TCONTROLES& operator=(const TCONTROLES&) = delete;
  virtual ~TCONTROLES();

  // ACTUARONKEY of every control, in insertion order.
  virtual void ACTUARONKEY(char LETRA);
  // ABANDONO to the active control when the pointer is no longer on it, ARRIVO to a new
  // one, then the event to the active control.
  virtual void ACTUARONMOUSE(int32_t X, int32_t Y, TMOUSEEVENT EVENTO);
  // The first control, in insertion order, under (X, Y); none if there is none.
  PCTRL PTOCADOXY(int32_t X, int32_t Y);
  // PINTAR of every control, then the credit caption.
  void PINTAR();
  // Takes ownership of P (null is ignored).
  void agregar(PCTRL P);
};
using PCONTROLES = TCONTROLES*;

// ---------------------------------------------------------------- [globals]
extern double INTERLINEADO;      // line spacing factor of the base text line
extern uint16_t COLORTEXTO;      // colour of the base text line and of the caption
extern PCONTROLES CONTROLES;     // operable controls (none before INIT)
extern PCONTROLES DISPLAYS;      // read-outs, refreshed periodically (none before INIT)
extern uint16_t XX, YY;          // pointer position at the last poll
extern bool IZQUIERDA, CENTRO, DERECHA;  // button states at the last poll
extern int32_t TICSVISUALIZACION;  // polls between two read-out refreshes, less one
extern int32_t CONTADOR;           // poll counter of the read-out refresh
extern bool PAUSA;                 // the pause is on
extern TPROC USRINICIO;            // the experiment's start hook
extern TPROC USRPESCA;             // the experiment's per-step hook
// Action of the S key (steady state at once), installed by whoever runs the circuit
// while it runs; none: the key does nothing (units that run no engine).
extern TPROC ESTABILIZAR;
// Action of the T key (the read-outs' formulas beside the measured values), installed by
// a unit that registers formulas; none: the key does nothing.
extern TPROC MOSTRAR_TEORIA;
// The scope's keys, installed by whoever runs the circuit while it runs (none: Space
// presses the focused button, R and M do nothing): Space a single sweep (run to the end
// of the present sweep and hold it), R the reference trace on / off, M the measurements.
extern TPROC UN_BARRIDO;
extern TPROC REFERENCIA;
extern TPROC MEDIDAS;

// ---------------------------------------------------------------- [time]
// Auto-repeat of a held button or arrow key: first repeat after this, then one each period.
constexpr int64_t RETARDO_REPETICION = 400;  // ms
constexpr int64_t PERIODO_REPETICION = 100;  // ms
// The panel's clock in milliseconds (a steady clock); tests may put their own in its
// place (null brings the steady clock back).
using Reloj = int64_t (*)();
void set_reloj(Reloj reloj);
int64_t reloj_ms();

// ---------------------------------------------------------------- [run hooks]
// Opens the graphics window, draws the panel background, creates both panels with the
// logo, " PAUSA" and " SALIR" buttons (" SALIR" leaves: it runs the filusr::FIN
// installed now), and wraps filusr::INICIO and filusr::PESCA. Called again, it rebuilds
// the panel but keeps the experiment's hooks (it never wraps its own). " PAUSA" is drawn
// pressed while the pause is on.
void INIT();
// The panel as before the first INIT: no controls, no hooks, no pause, no focus, the
// globals at their start values. For a new run in the same process.
void REINICIAR();
// Append a control (the panel owns it from then on; before INIT the panel is created).
void INSERT(PCTRL P);
void INSERTDISPLAY(PCTRL P);
// Start hook: the experiment's, then the panels' PINTAR (which rewrites the caption).
void UCNTRLINICIO();
// Per-step hook: the experiment's, then one poll of keyboard and mouse, and more polls
// while the pause is on. A poll after the window changed size first repaints (REPINTAR).
// A close request of the window (its close button) leaves as " SALIR" does; the pause
// ends when the run is left.
void UCNTRLPESCA();
// The panel's polls of UCNTRLPESCA without the experiment's hook: one poll, or with
// en_pausa the pause turned on (" PAUSA" pressed) and polls until it ends. For a run
// that holds its picture from inside the experiment's hook (a sweep held at its end).
void SONDEAR(bool en_pausa);
// Draws the whole screen again at the window's present size: the panel background, every
// control as it stands, then the start hook (the experiment's frames, grids and titles,
// and the panels' PINTAR), and the keyboard focus. The traces come back with the next
// points drawn. The drawing settings in force are kept.
void REPINTAR();
// Action of " SALIR" (and of the window's close button): the FIN installed at INIT, once.
void SALIR();
// The user is leaving: " SALIR" or the close button has run FIN during this run.
bool saliendo();
// Action of " PAUSA": a short beep and the pause toggles.
void PPAUSA();
// Action of the logo: a short beep and the credits window.
void CREDITOS();
// F1 or '?': the help window, which lists every key and mouse action of the panel.
void AYUDA();
// The lines of the help window (code page 437).
std::vector<std::string> lineas_de_ayuda();
// The credit caption near the bottom of the panel column.
void WRITECARTEL();
// The caption's text (code page 437).
const std::string& texto_cartel();

// ---------------------------------------------------------------- [layout]
// " PAUSA", " SALIR" and the credit caption stand below the rows as laid out for 600
// lines; on a canvas where a row reaches down to them they are pressed down to the
// panel's bottom frame. Whether the rows inserted so far fit above them even so (nothing
// on the panel overlaps), the canvas height that would hold them, and the lowest row.
bool PANEL_CABE();
// A held screen (it redraws only when a control changes) says so in the panel column, in
// white between the buttons and the caption (pressed down: in the caption's place while
// it holds): TEXTO_DE_ESPERA. False clears it (and puts the caption back).
void AVISO_DE_ESPERA(bool mostrar);
const std::string& TEXTO_DE_ESPERA();
int32_t ALTO_NECESARIO();
int32_t RENGLON_MAS_BAJO();

// ---------------------------------------------------------------- [keyboard]
// Keys the panel itself takes (every other character goes to the controls' ACTUARONKEY):
//   Down arrow, Tab        focus to the next operable control (top to bottom, wrapping:
//                          logo, variable controls and procedure buttons, " PAUSA", " SALIR")
//   Up arrow               focus to the previous one
//   Right / Left arrow     step the focused variable control up / down (as ">>" / "<<"),
//                          or the first variable control when no control has the focus;
//                          held, the step repeats after RETARDO_REPETICION ms, every
//                          PERIODO_REPETICION ms, until the key comes up
//   Enter                  press the focused button (not a variable control)
//   Space                  UN_BARRIDO, if installed; else as Enter
//   R or r, M or m         REFERENCIA, MEDIDAS, if installed
//   P or p                 pause on / off (as " PAUSA")
//   S or s                 steady state at once: ESTABILIZAR, if installed
//   F1 or ?                the help window (every key and mouse action)
//   T or t                 theory beside the measurement: MOSTRAR_TEORIA, if installed
//   Esc                    hide the focus
// Other extended keys do nothing. When Enter, Space, F1, ? or T opens a modal window (help,
// the formulas, credits, or a note that a procedure shows), a closing key that would open
// it again (the same key: F1 or ? for the help, T for the formulas, Enter or Space for a
// button) is dropped; any other closing key also acts as it does in a poll, so that no
// keypress is lost (an arrow closes the formulas and steps the control). Opened by the
// mouse, the closing key is left for the next poll. The focus is shown as a yellow frame round the control,
// drawn only once a key has moved it; the pixels under the frame come back when it moves.
namespace tecla {
constexpr char EXTENDIDA = '\0';  // prefix of a key without a character
constexpr char TAB = '\t';
constexpr char ENTER = '\r';
constexpr char ESC = '\x1b';
constexpr char ESPACIO = ' ';
constexpr char AYUDA = '?';
// Scan codes after the prefix (F5 and F6 never arrive: the kit takes them to pace the display).
constexpr int SHIFT_TAB = 15;
constexpr int F1 = 59;
constexpr int FLECHA_ARRIBA = 72;
constexpr int FLECHA_IZQUIERDA = 75;
constexpr int FLECHA_DERECHA = 77;
constexpr int FLECHA_ABAJO = 80;
}  // namespace tecla

// The control that has the keyboard focus, or none.
PCTRL control_con_foco();
// Colour of the focus frame.
constexpr int COLOR_FOCO = 14;

}  // namespace ucntrl
