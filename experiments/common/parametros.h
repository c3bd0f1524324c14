// parametros - the panel's controls reached by name (for "--set" and scripts), inside the
// protocol: what protocolo.cpp shares with parametros.cpp. The public calls (PARAMETRO,
// PARAMETRO_TARDIO, FIJAR) are in protocolo.h.
#pragma once

#include <string>
#include <string_view>

namespace protocolo::parametros {

// Equal but for the case of ASCII letters.
bool igual_sin_mayusculas(std::string_view a, std::string_view b);
// Without the blanks and tabs around it.
std::string recortado(const std::string& s);
// Sets the control named (a PARAMETRO name or its label) as if the user had stepped it to
// VALUE (display units), clamped to its limits; EN_PASOS (a --set) also puts it on the
// values its steps reach. An unknown name ends the run with exit code 2.
void fijar(const std::string& nombre, double valor, bool en_pasos);
// Forgets the names, the later controls and the --set values waiting for them.
void olvidar();

}  // namespace protocolo::parametros
