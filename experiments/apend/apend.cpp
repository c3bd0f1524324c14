// apend - the appendix simulations: a voltage generator carries the chosen function to
// node 1; each sweep traces it, records it, and at its end draws the spectrum and holds
// until the control changes. Sections: circuit, screen, per step, run.
#include "experiments/apend/apend.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"

namespace apend {

memorias::TMEMORIA* MEM1 = nullptr;
std::array<double, 26> ARMONICOS{};

namespace {

const Unidad* unidad = nullptr;

// ---------------------------------------------------------------- circuit
void CIRT1() {
  lib_basi::VG(1, 0, 1, 1.0);
  lib_basi::R(1, 0, 100.0);  // only loads the generator
}

void CIRT2() {}

// ---------------------------------------------------------------- screen
void INICIO() {
  protocolo::VENTANA(1, 3, 0.0, 0.02, 5e-06, 5e-06 / 100);
  traxp::INICIEGR();
  traxp::GRIDX = unidad->grillax;
  traxp::GRIDY = GRILLAY;
  traxp::SUBPLOT(1, 2);
  protocolo::DEFINIR_MARCOS({{0, -1.25, 0.25, unidad->titulo, unidad->xlabel, "250mV/DIV"},
                             {1, 0.0, 10.0, "Magnitud de arm\xA2nicos (1-25) respecto al primero.", nullptr, nullptr,
                              false, false}},
                            GRILLAY);
  traxp::DEFINACOLOR(0, 4);
  protocolo::CANAL_CSV(0, "f", "V", 1.0, 0.01);  // the first edge of the thick trace
  // A value set before the run (--set) acts from the first sweep.
  unidad->tomar_valor();
}

// ---------------------------------------------------------------- per step
void ESPECTRO() {
  traxp::BORRECANAL(1, 0);
  traxp::DESLIGUE(1);
  traxp::BORDE();
  MEM1->FFT();
  PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(1, *MEM1);
  const double fundamental = MEM1->POTENCIAARMONICA(1);
  for (int32_t k = 0; k <= 25; ++k) {
    ARMONICOS[k] = fundamental > 0 ? std::sqrt(MEM1->POTENCIAARMONICA(k) / fundamental) : 0.0;
  }
}

void PESCA() {
  using variable::T;
  using variable::V;
  if (*unidad->retenido) return;
  traxp::TRAXP_T = T;
  MEM1->TIC(T, V[1]);
  traxp::TRAZO(0, V[1] + 0.01);  // a red trace 0.02 thick
  traxp::TRAZO(0, V[1] - 0.01);
  if (T < variable::TFINAL) return;

  ESPECTRO();
  unidad->teoria();
  traxp::GRIDX = unidad->grillax;  // the spectrum plot changed them
  traxp::GRIDY = GRILLAY;
  MEM1->RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
  protocolo::RETENER(*unidad->retenido, unidad->sin_cambio);
  unidad->tomar_valor();
  protocolo::BORRAR_CANALES(0, 0, {});
  T = T - variable::TFINAL + variable::TINICIAL;
}

}  // namespace

// ---------------------------------------------------------------- theory
void TEORIA_ARMONICOS(std::string (*formula)(int32_t h), std::function<double(int32_t h)> valor) {
  for (int32_t h : {3, 5, 7}) {
    protocolo::TEORIA_MEDIDA("A" + std::to_string(h) + "/A1", formula(h), [valor, h] { return valor(h); },
                             [h] { return ARMONICOS[h]; }, "p.u.", 3);
  }
}

// ---------------------------------------------------------------- run
void CORRER(const Unidad& u, void (*panel)()) {
  unidad = &u;
  traxp::QUITA = 5;
  *u.retenido = false;
  ARMONICOS.fill(0.0);
  protocolo::GANCHOS(CIRT1, CIRT2, u.FUNCSR, INICIO, PESCA, protocolo::FIN_CERRANDO);
  MEM1 = memorias::TMEMORIA::CREATE_INIT(PERIODO / NPUNTOS, NPUNTOS, 0.0, 0.0)->NOMBRAR("f", "V");
  ucntrl::INIT();
  panel();
  u.teoria();
  protocolo::PASEO();
  MEM1->FREE();
  MEM1 = nullptr;
}

}  // namespace apend
