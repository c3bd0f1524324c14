// RATON - the panel's only access to the mouse pointer: button count, sampling of the
// pointer state, and the pointer commands of the window platform.
#pragma once

#include <cstdint>

namespace RATON {

// Always 2: the window platform always has a left and a right button.
int32_t NUMERO_DE_BOTONES();
// NUMERO_DE_BOTONES > 0, so always true.
bool RATON_INSTALADO();
// Reports a missing mouse on standard output (never, with 2 buttons), then confines and
// places the pointer.
void INICIALIZAR_RATON();
// Samples the pointer. Before the first mouse event of the window: (0, 0), all buttons
// up. Afterwards always the live state (events are looked at, never taken).
void LEER_RATON(uint16_t& X, uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA);
void PUNTERO_A_XY(uint16_t X, uint16_t Y);
// The window platform draws its own cursor: drawing never leaves a trace of it, so
// showing and hiding around drawing, and confining the pointer, have nothing to do.
void PUNTERO_ON();
void PUNTERO_OFF();
void RANGO_FILA(int32_t SUP, int32_t INF);
void RANGO_COLUMNA(int32_t SUP, int32_t INF);

// Button count, set once at start-up.
extern int32_t CONTBOTON;

}  // namespace RATON
