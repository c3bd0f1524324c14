// u_4_hvdc - two six-pulse bridges linked through a smoothing inductor (HVDC): bridge A, a
// current-regulated rectifier on a 50 Hz network, and bridge B, an inverter with constant
// extinction angle on a network whose frequency the user sets (50 to 60 Hz).
#pragma once

namespace U_4_HVDC {

extern double L_CONMU;             // series inductance per phase of both bridges (H)
extern double ALPHAA, ALPHAB;      // firing angles of bridges A and B (degrees)
extern double U;                   // overlap of bridge B (degrees)
extern double GAMA;                // extinction-angle setting of bridge B (degrees)
extern double BETA;                // advance angle of bridge B (degrees)
extern double ID;                  // current reference of bridge A (A)
extern double INTEN_MED;           // mean link current of the last regulator window (A)
extern double INTENSIDAD;          // link current (A)
extern double FR_INVERSOR;         // frequency of network B (Hz)
extern double T2;                  // time within the present period of network B (s)
extern double VALOR_MEDIO_UD;      // mean output voltage of A after the link resistor (V)
extern double VALOR_MEDIO_INV;     // mean output voltage of B (V)
extern double VALOR_MEDIO_BOBINA;  // mean voltage across the smoothing inductor (V)

void RUN_4_HVDC();

}  // namespace U_4_HVDC
