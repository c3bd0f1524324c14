// filusr - hook variables.
#include "engine/filusr.h"

namespace filusr {
EXTPROC CIRT1 = nullptr;
EXTPROC CIRT2 = nullptr;
EXTONEREALPARPROC FUNCSR = nullptr;
EXTPROC INICIO = nullptr;
EXTPROC PESCA = nullptr;
EXTPROC FIN = nullptr;
}  // namespace filusr
