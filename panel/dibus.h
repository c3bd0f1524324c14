// DIBUS - drawing helpers of the panel and the experiments: bevel frames, the panel
// background, button faces with the "TELVIX" logo, the note and credits windows, the
// arrow marker, the annotations that mark angle intervals on the traces, and the labels
// of stacked lanes beside a frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DIBUS {

// Annotation and text numbers run from 1 to this value.
constexpr int32_t NUMERO_MAXIMO = 30;

// Per annotation number (index 1..30; index 0 unused): x pixel where the interval began.
extern std::array<int32_t, NUMERO_MAXIMO + 1> GUARDADO_ENX;
// Per annotation number: true = waiting for the interval to begin, false = waiting for its end.
extern std::array<bool, NUMERO_MAXIMO + 1> BANDERA_EVENTO;
// Per text number: true = the label may be written in this period.
extern std::array<bool, NUMERO_MAXIMO + 1> BANDERA_TEXTO;
// Size in bytes, and the bytes, of the background saved under the open modal window.
extern int32_t FONDO_VENTANA;
extern std::unique_ptr<uint8_t[]> PUNTERO_VENTANA;

// How many modal windows (notes and credits) have been opened since start.
uint32_t ventanas_abiertas();

// Arms every annotation and text flag again (they all start armed).
void reiniciar_banderas();

// Bevel frame: bottom and left edges in BRILLO, top and right edges in SOMBRA.
// SOMBRA 0 / BRILLO 15 looks sunken, 15 / 0 raised.
void MARCO_DESNIVEL(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t SOMBRA, int32_t BRILLO);

// Brown window with the blue panel column at its right edge (ANCHOPX, ALTOPX: the
// window's largest x and y).
void DIBUJO_CONTROL_BOTONERA(int32_t ANCHOPX, int32_t ALTOPX);

// Released and pressed button faces; the outline spans x X-4..X+LONG, y Y..Y+ALT. A face
// taller than 34 pixels shows the logo instead of NOMBRE.
void INSIGNIA(int32_t X, int32_t Y, const std::string& NOMBRE, int32_t LONG, int32_t ALT);
void INSIGNIA_ON(int32_t X, int32_t Y, const std::string& NOMBRE, int32_t LONG, int32_t ALT);

// Modal four-line note: drawn over a saved background, closed by the right mouse button
// or a key (which stays in the keyboard buffer), then the background comes back.
void PONER_VENTANA(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& TEXTO1,
                   const std::string& TEXTO2, const std::string& TEXTO3, const std::string& TEXTO4);

// Modal window of text lines, one every 12 pixels from (X1 + 25, Y1 + 15), the first in
// blue as a heading; closed as the four-line note (right button, or a key left in the
// keyboard buffer), then the background comes back.
void PONER_VENTANA_LINEAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::vector<std::string>& LINEAS);

// Modal credits window at (49, 80)-(449, 400); closed by either mouse button or a key.
void PONER_VENTANA_CREDITOS();

// Modal window that lists LINEAS (code page 437) in the fixed-pitch font, sized to them and
// centred on the screen; closed as the credits are; the pixels under it come back.
void PONER_VENTANA_AYUDA(const std::vector<std::string>& LINEAS);

// Every modal window also closes when the window's close button was clicked, so that
// the leave it asks for is not held up (the panel then leaves as " SALIR" does).

// White thick arrow after a 300 ms wait: pointing up with its tip at (X, Y), or, with
// DERECHA, pointing right from (X, Y) with its tip at (X + 30, Y).
void PONER_FLECHITA(int32_t X, int32_t Y, bool DERECHA);

// Once per step: a double-headed dimension line at height Y from the x where the angle
// entered [GRADOS1, GRADOS2) to the x where it reached GRADOS2, with its label.
void ANOTAR_EVENTO(int32_t NUMERO, double GRADOS1, double GRADOS2, double GRADOS, int32_t ENX,
                   int32_t Y, int32_t Y1A, int32_t Y1B, int32_t Y2A, int32_t Y2B,
                   const std::string& ETIQUETA);

// Once per step: a vertical hatch line (ENX, Y1)-(ENX, Y2) while GRADOS1 <= GRADOS <= GRADOS2.
void RELLENAR_EVENTO(double GRADOS1, double GRADOS2, double GRADOS, int32_t ENX, int32_t Y1,
                     int32_t Y2, int32_t COLOR);

// Once per step: the label at (ENX, Y) at the first sample within 2 degrees after GRADOS,
// once per period (re-armed when GRAD falls below 1 degree).
void ANOTAR_TEXTO(int32_t NUMERO, double GRADOS, double GRAD, int32_t ENX, int32_t Y,
                  int32_t COLOR, const std::string& ETIQUETA);

// ---------------------------------------------------------------- frame labels
// One label of a stack of lanes in a frame: the lane's centre on the frame's vertical
// scale (the units of its DEFINAY) and its text.
struct Carril {
  double centro;
  std::string texto;
};
// Writes each lane's label in the frame's left margin, upwards as a Y label, centred on
// the row of its lane, in the frames' auxiliary colour and the labels' font; so that
// every label stands beside its own lane at any canvas size (a Y label of spaced words
// cannot). canal is a channel of the frame (its scale).
void ROTULOS_DE_CARRILES(int32_t canal, const std::vector<Carril>& carriles);
// Fills the frame's left margin (its Y label's place) with colour: an automatic scale's
// new label then replaces the old one instead of being printed over it.
void BORRAR_ROTULO_Y(int32_t canal, int32_t color);

// The texts of the credits window, in code page 437 (exposed so tests can find them).
struct TextosCreditos {
  const char* autoria;        // its "C" sits in the drawn circle: a copyright mark
  const char* titulo;         // the framework's full title
  const char* encabezado;     // heading of the contributors
  const char* colaborador1;
  const char* colaborador2;
  const char* institucion;
  const char* universidad;
  const char* instituto;
  const char* pais_y_anio;
};
const TextosCreditos& textos_creditos();

}  // namespace DIBUS
