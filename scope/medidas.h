// medidas - measurements taken from the waveforms of the last complete sweep
// (scope/barrido.h), in physical units (scope/canales.h): mean, rms, minimum and maximum
// of every named trace, the THD of each line current, the notches of a line voltage, and
// for each bridge whose valves the unit records (scope/valvulas.h) the overlap u and the
// extinction angle from the simulated valves.
//
// Sections: [one waveform] [commutations] [the sweep's list]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scope/trazado.h"
#include "scope/valvulas.h"

namespace medidas {

// ---------------------------------------------------------------- [one waveform]
// A waveform as the plotter drew it: straight segments between the points, none across a
// cut (a gap between two traces).
struct Estadistica {
  double media = 0, eficaz = 0, minimo = 0, maximo = 0;
  double duracion = 0;  // the span the segments cover (s)
};
// Time averages over the segments (exact for straight segments); none without a segment.
std::optional<Estadistica> estadistica(const std::vector<trazado::Punto>& serie);
// The amplitude (peak) of the component of frequency f over the window [t0, t1] (a whole
// number of its periods), from the waveform sampled at 4096 even instants (one outside the
// traced span is read a window earlier or later: the waveform repeats).
double amplitud(const std::vector<trazado::Punto>& serie, double t0, double t1, double f);
// Total harmonic distortion over [t0, t1] with fundamental f: the rms of everything but
// the mean and the fundamental, over the fundamental's rms. None when the window holds no
// whole period, the waveform does not span it or there is no fundamental.
std::optional<double> thd(const std::vector<trazado::Punto>& serie, double t0, double t1, double f);
// A sweep's points span its window less a step or so (from its first step to its last,
// which the next sweep's start repeats): the segment from its last point to its first a
// window later closes the period, so that averages are over the whole window.
std::vector<trazado::Punto> un_periodo(std::vector<trazado::Punto> serie, double t0, double t1);
// The points in physical units of channel n (its name's offset and scale taken out).
std::vector<trazado::Punto> en_unidades(int32_t n, const std::vector<trazado::Punto>& serie);

// Commutation notches on a line voltage over the window [t0, t1] (whole periods at f, the
// waveform repeating): the unnotched sine (least squares, with a constant) is fitted first
// to the quarter of the points closest to the last fit, round after round (a notch may
// take half the period), then to the points off the notches; a notch is where the voltage
// leaves it by more than 1 % of its peak, its edges where the departure falls to the floor
// of what is left off the notches (three times its rms, from 0.1 % to 0.5 % of the peak),
// so that a notch that begins gradually is read from where it begins, and one whose end
// decays, to where it has decayed. The notches' median width (s), the narrowest and the
// widest, and the largest departure in any (V, the depth); none with fewer than two.
struct Muescas {
  int cuantas = 0;
  double ancho = 0, ancho_minimo = 0, ancho_maximo = 0, profundidad = 0;
};
std::optional<Muescas> muescas(const std::vector<trazado::Punto>& serie, double t0, double t1, double f);

// ---------------------------------------------------------------- [commutations]
// One commutation of a six-pulse bridge (valves numbered in firing order: 1, 3, 5 on R,
// S, T in the upper group, 4, 6, 2 in the lower one; valve k hands over to k + 2).
struct Conmutacion {
  int saliente, entrante;
  double disparo;  // the incoming valve fires: the first step it conducts at (s)
  double cero;     // the outgoing valve's current falls through zero (s)
  // Then its own voltage turns positive (s): the end of the time it is reverse biased.
  // While the incoming valve holds the rail that voltage is the line voltage between their
  // two phases at the terminals, so that in an inverter past 120 degrees it turns positive
  // 180 - alpha - u after the zero; earlier, the next commutation (or a notch of its own
  // phase's) changes what it stands at first.
  std::optional<double> positiva;
};
// The commutations complete in a bridge's record (scope/valvulas.h) on a network of
// frequency red (Hz): each stop of a valve's conduction, its current's zero interpolated,
// with the incoming valve's firing at most a sixth of the network's period before it.
// periodo > 0: the record is a whole number of periods of a periodic run, that long, and
// its start continues its end (a commutation across the window's start counts, and the
// voltage may turn positive after the window's end, a window earlier); 0: it is not.
std::vector<Conmutacion> conmutaciones(const std::vector<valvulas::Paso>& pasos, double red, double periodo);
// The length of the whole number of periods of the network that the record spans (from
// its first step to its last, within a hundredth of a period), or 0.
double periodo_del_registro(const std::vector<valvulas::Paso>& pasos, double red);

// ---------------------------------------------------------------- [the sweep's list]
struct Medida {
  std::string etiqueta;  // code page 437
  double valor;
  std::string unidad;
  int decimales;
  int32_t canal;        // the channel it was measured on (-1: several)
  std::string lectura;  // the panel read-out it measures ("u", "Gama"), or empty
};
// Every measurement of the last complete sweep, channel by channel in channel order (a
// line voltage, "uRS", "uRS_borne" ..., with notches adds their width in degrees and
// depth), then the bridges': "u medido" and "Gama medido" (degrees of the bridge's
// network, means over the sweep's commutations; "u medido A" ... for each of several
// bridges, and "u medido" over those that give the panel's angles when they are several).
std::vector<Medida> del_barrido();

}  // namespace medidas
