// PlotMems - spectrum bar charts of a waveform memory after its FFT: power, RMS value,
// and harmonics 0 to 25 relative to the fundamental.
#pragma once

#include <cstdint>
#include <string>

#include "scope/memorias.h"

namespace PlotMems {

// Power spectrum on channel CANAL: bars of POTENCIAARMONICA(k) for k = BAR1 .. BAR2,
// automatically scaled (the last bar lies beyond the frame's right edge and is cut away).
// Even harmonics in COLORPAR, odd ones in COLORIMPAR, harmonic 0 in black. Leaves
// GRIDX = BAR2 - BAR1 and GRIDY = the scale's division count. BAR2 <= N div 2.
void PLOTMEM_ESPECTRODEPOTENCIABAR(int32_t CANAL, const memorias::TMEMORIA& MEMORIA, int32_t BAR1,
                                   int32_t BAR2, int COLORPAR, int COLORIMPAR);
// The same with the RMS values, the square roots of the powers.
void PLOTMEM_ESPECTROUNBAR(int32_t CANAL, const memorias::TMEMORIA& MEMORIA, int32_t BAR1,
                           int32_t BAR2, int COLORPAR, int COLORIMPAR);
// Harmonics 0 to 25 as a fraction of the fundamental's RMS value, 0 to 120 % in six
// divisions, with their numbers under the bars; harmonic 0 black, even ones blue, odd ones
// red. A waveform without fundamental gets the grid and the labels but no bars. Leaves
// GRIDX = 26 and GRIDY = 6.
void PLOTMEM_ESPECTROUNU1BAR_0_25(int32_t CANAL, const memorias::TMEMORIA& MEMORIA);

// The harmonic numbers of a bar chart of NP positions, each centred under its bar below
// the frame of channel CANAL: TEXTO lists them separated by blanks ("O" or "0" for the
// mean value), the first position standing for ARMONICOINICIAL. The numbers stay under
// their bars whatever the frame's width and the font's size.
void ROTULO_ARMONICOS(int32_t CANAL, int32_t NP, int32_t ARMONICOINICIAL, const std::string& TEXTO);

}  // namespace PlotMems
