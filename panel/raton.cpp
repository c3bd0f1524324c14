// RATON - mouse adapter of the panel over the graphics kit's mouse calls.
#include "panel/raton.h"

#include <cstdio>

#include "gfx/graph.h"

namespace RATON {

int32_t CONTBOTON = NUMERO_DE_BOTONES();

int32_t NUMERO_DE_BOTONES() { return 2; }

bool RATON_INSTALADO() { return NUMERO_DE_BOTONES() > 0; }

void INICIALIZAR_RATON() {
  if (!RATON_INSTALADO()) {
    std::printf("ERROR: No se detecta controlador de RATON. Volver al DOS.\n");
    std::fflush(stdout);
  }
  RANGO_FILA(7, 473);
  RANGO_COLUMNA(490, 632);
  PUNTERO_A_XY(610, 447);
}

void LEER_RATON(uint16_t& X, uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA) {
  if (gfx::POLLMOUSEEVENT()) {
    // Coordinates outside the canvas (letterbox bars) wrap to large values that no
    // control's area contains.
    X = static_cast<uint16_t>(gfx::GETMOUSEX());
    Y = static_cast<uint16_t>(gfx::GETMOUSEY());
    const int botones = gfx::GETMOUSEBUTTONS();
    IZQUIERDA = (botones & gfx::MOUSELEFTBUTTON) != 0;
    CENTRO = (botones & gfx::MOUSEMIDDLEBUTTON) != 0;
    DERECHA = (botones & gfx::MOUSERIGHTBUTTON) != 0;
  } else {
    X = 0;
    Y = 0;
    IZQUIERDA = false;
    CENTRO = false;
    DERECHA = false;
  }
}

void PUNTERO_A_XY(uint16_t X, uint16_t Y) { gfx::SETMOUSEXY(X, Y); }

void PUNTERO_ON() {}
void PUNTERO_OFF() {}
void RANGO_FILA(int32_t, int32_t) {}
void RANGO_COLUMNA(int32_t, int32_t) {}

}  // namespace RATON
