// variable - the global state of the circuit simulator and its start values.
#include "engine/variable.h"

namespace variable {

double T = 0.0;
double T_SIGUIENTE = 0.0;
double DT = 1.0;
double DTMIN = 1.0;
double DTMAX = 1.0;
double TINICIAL = 0.0;
double TFINAL = 0.0;
double DTMAX0 = 0.0;
double PASODIVISOR = 0.0;
double TMAXTMIN = 0.0;

cytipos::TMATSISTEMA M{};
cytipos::TVECTVOLTIDX ARBV{};
cytipos::TVECTESTLOG DX{};
cytipos::TVECTESTLOG DX0{};
cytipos::TVECTESTREAL X{};
cytipos::TVECTESTREAL X0{};
cytipos::TVECTESTREALIDX INDX{};
cytipos::TVECTVOLT V{};
bool CHEK = false;
cytipos::TVECTINDEPS RF{};
cytipos::TVECTINDEPS RF0{};
cytipos::TMATSISTEMA MBE{};
cytipos::TMATSISTEMA MTG{};
cytipos::TMATSISTEMA MBD{};
cytipos::TVECTESTLOG COMPUERTA{};
cytipos::TVECTSWREAL MARGEN{};

int32_t NN = 0;
int32_t NINDEP = 0;
int32_t NX = 0;
int32_t N = 0;
int32_t NM = 0;
int32_t NDIODOS = 0;
int32_t NVE = 0;
int32_t NVECIRT1 = 0;
int32_t ND = 0;
uint16_t REDUNDANCIA = 0;

namespace {
// The merge table and the permutation start as "no merge" and "identity", the values
// that every formation gives them before it stamps anything.
struct StartValues {
  StartValues() {
    ARBV.fill(-1);
    for (int32_t k = 0; k <= cytipos::QNX; ++k) INDX[k] = static_cast<uint16_t>(k);
  }
} start_values;
}  // namespace

void reset_state() {
  T = 0.0;
  T_SIGUIENTE = 0.0;
  DT = 1.0;
  DTMIN = 1.0;
  DTMAX = 1.0;
  TINICIAL = 0.0;
  TFINAL = 0.0;
  DTMAX0 = 0.0;
  PASODIVISOR = 0.0;
  TMAXTMIN = 0.0;
  for (auto& row : M) row.fill(0.0);
  ARBV.fill(-1);
  DX.fill(false);
  DX0.fill(false);
  X.fill(0.0);
  X0.fill(0.0);
  for (int32_t k = 0; k <= cytipos::QNX; ++k) INDX[k] = static_cast<uint16_t>(k);
  V.fill(0.0);
  CHEK = false;
  RF.fill(0.0);
  RF0.fill(0.0);
  for (auto& row : MBE) row.fill(0.0);
  for (auto& row : MTG) row.fill(0.0);
  for (auto& row : MBD) row.fill(0.0);
  COMPUERTA.fill(false);
  MARGEN.fill(0.0);
  NN = 0;
  NINDEP = 0;
  NX = 0;
  N = 0;
  NM = 0;
  NDIODOS = 0;
  NVE = 0;
  NVECIRT1 = 0;
  ND = 0;
  REDUNDANCIA = 0;
}

}  // namespace variable
