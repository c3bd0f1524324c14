// launcher - the launcher window "Form1": one push button per simulation under its
// chapter heading; a click runs that simulation in the full-screen graphics window.
#pragma once

#include "app/cli.h"
#include "app/widgets.h"
#include "experiments/common/registro.h"

#include <functional>

namespace UZARVEL {

// What a click on a simulation's button does (the launcher's: leave and run it).
using AlPulsar = std::function<void(const registro::Simulacion&)>;

// The launcher form as laid out: 32 buttons, 8 static texts, tab order.
widgets::Formulario CREAR_FORM1(AlPulsar al_pulsar);

// Shows the launcher and runs its message loop. A simulation started from it returns to
// it when the user leaves, with the focus on the button used. Returns 0 when the launcher
// is closed.
int EJECUTAR(const cli::Opciones& opciones);

}  // namespace UZARVEL
