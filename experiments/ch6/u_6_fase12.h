// u_6_fase12 - the 12-pulse converter without series inductances on a constant 1 A load,
// explained with phasors: an oscilloscope of the output voltages over a panel of three
// phasor diagrams (bridge A, bridge B and their sum) with strip charts of their vertical
// projections, and an animation at every commutation.
#pragma once

#include <array>
#include <cstdint>

#include "experiments/ch6/puente12.h"

namespace U_6_FASE12 {

// ALPHA (from its control), GRADOS, U, IR_RED, INTENSIDAD, VALOR_MEDIO_UD, L_CONMU = 0 and
// the memory of the output voltage (MEM1).
extern puente12::Comunes G;
// The Y label of the output frame: the output voltage is drawn as it is on a grid of
// 120 V per division.
inline constexpr const char* ROTULO_Y_SALIDA = "120 V/DIV.  ";
extern bool CONMUTACION;  // false: the series elements are shorts
extern bool PRIMER_PUNTO;  // no step has been drawn yet

// The phasor being drawn, in pixels of the 480-line layout: Rnd(35 cos phi), Rnd(35 sin phi).
extern int32_t COSENOR, SENOR;
// Components and phase colour of the conducting phasor of bridge A ("A", star-fed, at the
// electrical angle) and of bridge B ("B", delta-fed, 30 degrees behind).
extern int32_t XA, YA, XB, YB;
extern int32_t COLORA, COLORB;
// The next commutation animation may be of A, of B.
extern bool BANDERAA, BANDERAB;
// Tail of the animated phasor.
extern int32_t XX0, YY0;
// Tip of each phasor k = 0..5 as last drawn in diagram A and in diagram B.
extern std::array<int32_t, 6> X_ANTERIORA, Y_ANTERIORA, X_ANTERIORB, Y_ANTERIORB;
// The components last drawn in the sum diagram.
extern int32_t XANTERIOR1, YANTERIOR1, XANTERIOR2, YANTERIOR2;
// Pen positions of the bridge strip charts (0..80) and of the sum chart (0..210).
extern double ORDENADA, ORDENADA2;
// Firing angle of the sector marks last drawn, and of the "alpha" labels drawn.
extern double ALPHA_VIEJO, ALPHA_V;
// Electrical and firing angle at the last commutation of either bridge, electrical
// angle at the last commutation of A.
extern double GRADOS_INICIALES, ALPHA_INICIAL, GRADOS_INICIALES_A;
extern int32_t ENY1;  // window row of the output trace's point of the last step

// Phase colours of the phasors k = 0..5 of either bridge.
inline constexpr std::array<int32_t, 6> COLORES_DE_FASE{12, 0, 1, 13, 8, 11};

void INICIALIZACION_PARAMETROS();
void RUN_6_FASE12();

// The drawing procedures (pixels of the 480-line layout, placed through protocolo::PIX).
void DIBUJOS_INICIALES();
void PINTA_VECTORES_DE_LOS_2_CONVERTIDORES();
void PINTA_VECTORES_TOTALES(int32_t XA, int32_t YA, int32_t XB, int32_t YB, int32_t COLORA,
                            int32_t COLORB, int32_t FASE);
void TRASLADAR_VECTORES_A(int32_t X1, int32_t Y1, int32_t COLOR, int32_t X11, int32_t Y11,
                          int32_t X22, int32_t Y22, int32_t GRADOS, int32_t FASE);
void TRASLADAR_VECTORES_B(int32_t XA, int32_t YA, int32_t X1, int32_t Y1, int32_t COLOR,
                          int32_t X11, int32_t Y11, int32_t X22, int32_t Y22, int32_t GRADOS,
                          int32_t FASE);

}  // namespace U_6_FASE12
