// traxp - the multi-channel oscilloscope plotter: frames laid out on the left square of
// the graphics window, channels with their own scales, pen and colour, grids, zero marks
// and labels; it also opens and closes the graphics window for the whole program.
//
// Sections: [channels] [module state] [colours] [window] [layout] [drawing] [texts]
//           [bar charts] [observers]
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace traxp {

// ---------------------------------------------------------------- [channels]
// One channel: a trace with its frame on the screen, its user window, its pen and colour.
struct CUADRO {
  int32_t XP1, XP2;    // left and right edge of the frame (screen pixels)
  int32_t YP1, YP2;    // top and bottom edge of the frame
  int32_t XFP1, XFP2;  // left and right edge of the cell that holds the frame
  int32_t YFP1, YFP2;  // top and bottom edge of that cell
  double X1, X2;       // user value at the left and at the right edge
  double Y1, Y2;       // user value at the bottom and at the top edge
  int32_t XP, YP;      // last pen position, pixels relative to the frame's top-left corner
  uint16_t COLOR;      // trace colour
  uint16_t FONDO;      // background colour when the frame was defined
  bool INICIALIZADO;   // pen down; false: the next point starts a new trace
  bool HOLDSTATUS;     // the bar charts keep the channel's scales (never set: stays false)
};

constexpr int32_t NCANALESMAX = 54;  // highest channel index (55 channels)

// ---------------------------------------------------------------- [module state]
extern std::array<CUADRO, NCANALESMAX + 1> CANAL;  // all pens up, holds off at start

extern int32_t ACTIVO;         // current channel of TITULO, XLABEL, YLABEL, GRID, LINEA0, BORDE
extern int32_t GRIDX, GRIDY;   // grid divisions across and down (10, 8)
extern int32_t QUITA;          // margin unit of the frame layout, pixels (12)
extern bool ESTADO;            // the graphics window is open
extern double ERF;             // x:y aspect ratio, set when the window opens
extern int32_t COLORAUXILIAR;  // borders and grids (1, blue)
extern int32_t COLORDEFFONDO;  // background of the window and of new frames (7, light grey)
extern int32_t COLORDEFTRAZO;  // default trace colour (1, blue)
extern double T;               // the plotter's time: the X of TRAZO
extern double TINICIAL;        // time window given to new frames by SUBPLOT (0 .. 100)
extern double TFINAL;
extern int32_t XPUNTO, YPUNTO;  // reported by PUNTOX and PUNTOY

// Second names of the same storage, for units that also see the engine's T, TINICIAL
// and TFINAL.
extern double& TRAXP_T;
extern double& TRAXP_TINICIAL;
extern double& TRAXP_TFINAL;
extern int32_t& TRAXP_GRIDX;
extern int32_t& TRAXP_GRIDY;

// ---------------------------------------------------------------- [colours]
// The 16 palette indices of the graphics window.
constexpr int NEGRO = 0;
constexpr int AZUL = 1;
constexpr int VERDE = 2;
constexpr int CELESTE = 3;
constexpr int ROJO = 4;
constexpr int VIOLETA = 5;
constexpr int MARRON = 6;
constexpr int GRISCLARO = 7;
constexpr int GRISOSCURO = 8;
constexpr int AZULCLARO = 9;
constexpr int VERDECLARO = 10;
constexpr int CELETECLARO = 11;
constexpr int ROJOCLARO = 12;
constexpr int VIOLETACLARO = 13;
constexpr int AMARILLO = 14;
constexpr int BLANCO = 15;

// ---------------------------------------------------------------- [window]
// Opens the graphics window ("TELVIX", 16 colours, full screen) unless it is open, clears
// it to COLORDEFFONDO and sets drawing colour COLORDEFTRAZO, Arial size 2, copy mode.
// A window that cannot be opened ends the process with exit code 1. The first opening
// also installs the exit hook that closes the window at process end, and every opening
// hands TERMINEGR to the fatal-error procedure.
void INICIEGR();
// Closes the graphics window if it is open.
void TERMINEGR();

// ---------------------------------------------------------------- [layout]
// KX columns by KY rows of frames; channel numbers run column by column, top to bottom.
// Each frame gets the time window TINICIAL..TFINAL over GRIDX divisions, Y 0..GRIDY,
// colour COLORDEFTRAZO, and is cleared to COLORDEFFONDO and bordered.
void SUBPLOT(int32_t KX, int32_t KY);
// The current channel becomes cell PH of DH across and PV of DV down, with X from X0 over
// GRIDX divisions of DX, Y from Y0 over GRIDY divisions of DY, and colour TINTA.
void DEFINACANAL(int32_t DH, int32_t PH, int32_t DV, int32_t PV, double X0, double DX,
                 double Y0, double DY, int TINTA);
// Copies the whole record of C2 (frame, scales, colour, pen) into C1.
void SUPERPONGA(int32_t C1, int32_t C2);
// Makes C current; Y0 at the bottom edge, DY per vertical division at the present GRIDY.
void DEFINAY(int32_t C, double Y0, double DY);
// Makes C current; X0 at the left edge, DX per horizontal division at the present GRIDX.
void DEFINAX(int32_t C, double X0, double DX);
// Trace colour of C; the current channel stays.
void DEFINACOLOR(int32_t C, int COLOR);
void ACTIVECANAL(int32_t K);

// ---------------------------------------------------------------- [drawing]
// TRAZOXY(N, T, Y).
void TRAZO(int32_t N, double Y);
// Draws channel N from its last point to (X, Y), clipped to its frame, and makes N current.
// A point outside the window is drawn toward the frame edge and clipped there. A point
// with a NaN coordinate has no position: nothing is drawn and the pen stays where it was.
void TRAZOXY(int32_t N, double X, double Y);
// Makes N current and lifts its pen: its next point starts a new trace.
void DESLIGUE(int32_t N);
// Makes KANAL current and fills its frame, edges included, with COLORFONDO.
void BORRECANAL(int32_t KANAL, int COLORFONDO);
// Frame rectangle of the current channel in COLORAUXILIAR (left as drawing colour).
void BORDE();
// GRIDX - 1 vertical and GRIDY - 1 horizontal dash-dot-dot lines in COLORAUXILIAR.
void GRID();
// Only the GRIDY - 1 horizontal lines.
void GRIDHORIZONTAL();
// 49 short vertical strokes at the current channel's zero level, in the drawing colour;
// nothing when the zero level lies outside the frame.
void LINEA0();
// One line in line style 4 with the given pattern and thickness; the line settings in
// force are restored afterwards.
void LIN(int X1, int Y1, int X2, int Y2, uint16_t PATTERN, int GRUESO);
// Frame-relative column of the last point drawn, and row of the point the last segment
// started from.
int32_t PUNTOX();
int32_t PUNTOY();
// Lifts the pen and clears the hold flag of every channel.
void INICIECANALES();
bool CHANELHOLDSTATUS(int32_t KANAL);

// ---------------------------------------------------------------- [texts]
// Texts of the current channel, in the drawing colour, cut to 255 characters.
// Title: Arial size 2 (left in force), standing 2 pixels above the frame.
void TITULO(const std::string& X);
// The last title written on channel C ("" when none was), as given to TITULO.
const std::string& TITULO_DE(int32_t C);
// X label: hanging 2 pixels below the frame, in the font and size in force.
void XLABEL(const std::string& X);
// Y label: the font and size in force turned to read upwards, rising from the frame's
// bottom-left corner along the outside of its left edge.
void YLABEL(const std::string& X);

// ---------------------------------------------------------------- [bar charts]
// Bar chart of Y[1..NP] on channel KANAL, scaled automatically; Y[K] stands for harmonic
// ARMONICOINICIAL + K - 1, drawn in COLORPAR when even (black for harmonic 0) and in
// COLORIMPAR when odd. Y is indexed from 1 like the engine's vectors: Y[1] .. Y[NP] are
// read and Y[0] never is, so a matreal::TVECTR is passed as its PV.data(). The caller
// sets GRIDX to NP - 1 first.
void PLOTREALVECTBAR(int32_t KANAL, int32_t NP, const double* Y, int COLORPAR, int COLORIMPAR,
                     int32_t ARMONICOINICIAL);
// One bar at position P from VALOR0 to VALOR1 in COLOR, in a chart of NP positions, on the
// channel's scales as they are; the channel's colour stays COLOR.
void PLOTREALBAR(int32_t KANAL, int32_t NP, double P, int COLOR, double VALOR1, double VALOR0);

// ---------------------------------------------------------------- [observers]
// Optional procedures that see what the plotter is asked to draw, for batch runs that
// record the traces or capture the screen at a given moment. Null: nobody watches.
// OBSERVADOR_TRAZO receives every point given to TRAZO (the traces of a sweep; not the
// bars of the spectrum charts, which use TRAZOXY), in user values, before it is drawn; OBSERVADOR_BORRADO the channel that BORRECANAL is about to clear.
using ObservadorTrazo = void (*)(int32_t N, double X, double Y);
using ObservadorBorrado = void (*)(int32_t KANAL);
extern ObservadorTrazo OBSERVADOR_TRAZO;
extern ObservadorBorrado OBSERVADOR_BORRADO;

}  // namespace traxp
