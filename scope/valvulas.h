// valvulas - the valves of a bridge as the simulation holds them, recorded at every
// accepted step for the measurements: each valve's current, voltage and conduction state,
// read from the engine (node voltages and switch states) by the unit's per-step hook. The
// overlap and extinction angles are measured on this record (scope/medidas.h), not on the
// traces, so a unit that draws only some of its valves, or none, is measured on all six.
//
// Sections: [valves] [record] [the sweep]
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace valvulas {

// ---------------------------------------------------------------- [valves]
// A thyristor of the circuit: anode and cathode nodes and its switch number (the engine
// counts its switches 1, 2, ... in the order the circuit enters them).
struct Valvula {
  int32_t anodo, catodo, interruptor;
};
// A six-pulse bridge's valves in firing order: 1, 3, 5 the upper ones of phases R, S, T,
// 4, 6, 2 the lower ones (valve k hands its current over to valve k + 2).
using Puente = std::array<Valvula, 6>;

// One accepted step of a bridge.
struct Paso {
  double t = 0;
  std::array<double, 6> i{};       // anode to cathode (A)
  std::array<double, 6> v{};       // anode less cathode (V)
  std::array<bool, 6> conduce{};   // the engine's switch state
};
// The step of bridge p at the engine's present state: a valve's current as lib_basi::TH
// models the thyristor, a 1 V drop in series with 0.1 ohm when it conducts, 10 kohm when it
// blocks (the off-state current is that leakage).
Paso leer(const Puente& p);

// ---------------------------------------------------------------- [record]
// Where the bridge's measurements go.
struct Descripcion {
  std::string nombre;        // "" for a unit's only bridge, else "A", "1" ... (after the label)
  double frecuencia = 50.0;  // of its network (Hz): the degrees of its angles
  bool lecturas = true;      // its angles are the panel's "u" and "Gama"
};
// Adds the present step of bridge `indice` (0, 1 ...: one per bridge of the unit). A step
// earlier than the last one recorded begins the record anew (a sweep began).
void tomar(size_t indice, const Descripcion& d, const Paso& paso);
// tomar(indice, d, leer(p)).
void medir(size_t indice, const Descripcion& d, const Puente& p);

// ---------------------------------------------------------------- [the sweep]
struct Registro {
  Descripcion d;
  std::vector<Paso> pasos;
};
// The sweep's picture is whole: what was recorded becomes the last complete sweep's, and
// the record starts empty.
void terminado();
// The bridges of the last complete sweep (none before the first, or in a unit that
// records none).
const std::vector<Registro>& del_barrido();
// Nothing recorded (a new run).
void olvidar();

}  // namespace valvulas
