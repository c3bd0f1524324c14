// registro - the table of the 32 simulations, in launcher order.
#include "experiments/common/registro.h"

#include <cctype>
#include <string>

#include "experiments/ch1_2/u_2_diodos.h"
#include "experiments/ch1_2/u_zarvel11.h"
#include "experiments/ch3/u_zarvel31.h"
#include "experiments/ch3/u_zarvel32.h"
#include "experiments/ch3/u_zarvel33.h"
#include "experiments/ch3/u_zarvel34.h"
#include "experiments/ch3/u_zarvel35.h"
#include "experiments/ch3/u_zarvel36.h"
#include "experiments/ch3/u_zarvel37.h"
#include "experiments/ch3/u_zarvel38.h"
#include "experiments/ch3/u_zarvel39.h"
#include "experiments/ch3/u_zarvel3a.h"
#include "experiments/ch3/u_zarvel3b.h"
#include "experiments/apend/u_apend01.h"
#include "experiments/apend/u_apend02.h"
#include "experiments/ch4/u_4_carac1.h"
#include "experiments/ch4/u_4_carac2.h"
#include "experiments/ch4/u_4_falla.h"
#include "experiments/ch4/u_4_hvdc.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/ch4/u_4_rec_de.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/ch5/u_zarvel51.h"
#include "experiments/ch5/u_zarvel52.h"
#include "experiments/ch5/u_zarvel53.h"
#include "experiments/ch5/u_zarvel54.h"
#include "experiments/ch5/u_zarvel55.h"
#include "experiments/ch6/u_6_fase12.h"
#include "experiments/ch6/u_6_p12_i.h"
#include "experiments/ch6/u_6_p12_v.h"
#include "experiments/ch6/u_6_pul12.h"
#include "experiments/ch6/u_6_pul12_c.h"

namespace registro {

// Holds the fixed table of simulations and answers the two questions asked of it: which row
// belongs to a typed unit name, and which heading belongs to a chapter number. Each row ties a
// unit's name, chapter and title to the run procedure that starts it, so finding a row is enough
// to launch a simulation. BUSCAR walks this same table instead of keeping an index of its own, so
// a row added here can be found by name at once. The heading function does not read the table: it
// has to be kept in step by hand when a row brings a new chapter number. Nothing is changed after
// the table is built.
const std::vector<Simulacion>& SIMULACIONES() {
  // Built on the first call and kept until the program ends, so it can be used even during the
  // start-up of other units, and references and row pointers handed out stay valid. Rows run in
  // ascending chapter order; a new one goes inside its chapter's group, since callers see them in
  // this order.
  static const std::vector<Simulacion> tabla = {
      {"U_ZARVEL11", 1, "bt_zarvel11", "Rectificador de media onda", 43, 96, 256, U_ZARVEL11::RUN_ZARVEL11},
      {"U_2_DIODOS", 2, "bt_2_diodos", "Puente de diodos", 43, 160, 256, U_2_DIODOS::RUN_2_DIODOS},
      {"U_ZARVEL31", 3, "bt_zarvel31", "Puente de tiristores con Id = cte, 1", 43, 232, 256, U_ZARVEL31::RUN_ZARVEL31},
      {"U_ZARVEL32", 3, "bt_zarvel32", "Puente de tiristores con Id = cte, 2", 40, 264, 258, U_ZARVEL32::RUN_ZARVEL32},
      {"U_ZARVEL33", 3, "bt_zarvel33", "Puente de tiristores con carga resistiva, 1", 40, 296, 259, U_ZARVEL33::RUN_ZARVEL33},
      {"U_ZARVEL34", 3, "bt_zarvel34", "Puente de tiristores con carga resistiva, 2", 40, 328, 259, U_ZARVEL34::RUN_ZARVEL34},
      {"U_ZARVEL35", 3, "bt_zarvel35", "Puente de tiristores con carga L-R", 40, 360, 259, U_ZARVEL35::RUN_ZARVEL35},
      {"U_ZARVEL36", 3, "bt_zarvel36", "Comando arco-coseno", 40, 392, 259, U_ZARVEL36::RUN_ZARVEL36},
      {"U_ZARVEL37", 3, "Button1", "Puente de tiristores con carga L-E-R", 40, 424, 259, U_ZARVEL37::RUN_ZARVEL37},
      {"U_ZARVEL38", 3, "bt_zarvel38", "Comando de corriente", 40, 456, 259, U_ZARVEL38::RUN_ZARVEL38},
      {"U_ZARVEL39", 3, "bt_zarvel39", "Inductor variable", 40, 488, 259, U_ZARVEL39::RUN_ZARVEL39},
      {"U_ZARVEL3A", 3, "bt_zarvel3A", "Puente de tiristores con diodo de rueda libre", 40, 520, 259, U_ZARVEL3A::RUN_ZARVEL3A},
      {"U_ZARVEL3B", 3, "bt_zarvel3B", "Puente mixto", 40, 552, 259, U_ZARVEL3B::RUN_ZARVEL3B},
      {"U_4_RECTI", 4, "bt_4_recti", "Puente de tiristores incluyendo las inductancias serie", 336, 96, 448,
       U_4_RECTI::RUN_4_RECTI},
      {"U_4_REC_DE", 4, "bt_4_REC_DE", "Detalle de la conmutación", 336, 128, 448, U_4_REC_DE::RUN_4_REC_DE},
      {"U_4_CARAC1", 4, "bt_4_carac1", "Gráfica estática del rectificador interactiva", 336, 160, 448, U_4_CARAC1::RUN_4_CARAC1},
      {"U_4_MODINV", 4, "bt_4_MODINV", "Rectificador trifásico 6 pulsos 2 vías en modo inversor", 336, 192, 448,
       U_4_MODINV::RUN_4_MODINV},
      {"U_4_FALLA", 4, "bt_4_falla",
       "Falla de conmutación en un Rectificador trifásico 6 pulsos 2 vías en modo inversor", 336, 224, 448,
       U_4_FALLA::RUN_4_FALLA},
      {"U_4_CARAC2", 4, "bt_4_carac2", "Gráfica estática del convertidor interactiva 2", 336, 256, 448, U_4_CARAC2::RUN_4_CARAC2},
      {"U_4_HVDC", 4, "bt_4_HVDC", "HVDC", 336, 288, 448, U_4_HVDC::RUN_4_HVDC},
      {"U_ZARVEL51", 5, "bt_zarvel51", "Lugar geométrico de S1", 336, 360, 448, U_ZARVEL51::RUN_ZARVEL51},
      {"U_ZARVEL52", 5, "bt_zarvel52", "Control Secuencial", 336, 392, 448, U_ZARVEL52::RUN_ZARVEL52},
      {"U_ZARVEL53", 5, "bt_zarvel53", "\"Notches\" por la conmutación", 336, 424, 448, U_ZARVEL53::RUN_ZARVEL53},
      {"U_ZARVEL54", 5, "bt_zarvel54", "\"Notches\" en tensión de línea", 336, 456, 448, U_ZARVEL54::RUN_ZARVEL54},
      {"U_ZARVEL55", 5, "bt_zarvel55", "Contenido armónico de iR", 336, 488, 448, U_ZARVEL55::RUN_ZARVEL55},
      {"U_6_P12_I", 6, "bt_6_P12_I", "Convertidor 12 pulsos. Armónicos de la intensidad de red.", 840, 96, 400,
       U_6_P12_I::RUN_6_P12_I},
      {"U_6_FASE12", 6, "bt_6_fase12",
       "Representación de fasores de tensión en el convertidor de 12 pulsos 2 vías", 840, 128, 400,
       U_6_FASE12::RUN_6_FASE12},
      {"U_6_P12_V", 6, "u_6_P12_V", "Convertidor 12 pulsos. Tensión de salida.", 840, 160, 400,
       U_6_P12_V::RUN_6_P12_V},
      {"U_6_PUL12", 6, "bt_6_PUL12", "Convertidor de 12 pulsos sin inductancia serie", 840, 192, 400,
       U_6_PUL12::RUN_6_PUL12},
      {"U_6_PUL12_C", 6, "bt_6_PUL12_C", "Convertidor 12 pulsos con inductancia serie", 840, 224, 400,
       U_6_PUL12_C::RUN_6_PUL12_C},
      {"U_APEND01", 7, "bt_apend01", "Contenido armónico de algunas funciones", 840, 320, 296, U_APEND01::RUN_APEND01},
      {"U_APEND02", 7, "bt_apend02", "Contenido armónico del pulso rectangular periódico", 840, 352, 298, U_APEND02::RUN_APEND02},
  };
  return tabla;
}

namespace {
// Works on bytes, one at a time, which is enough for the unit names because they are plain ASCII;
// it is not meant for the accented titles.
std::string mayusculas(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // byte above 127 gives where char is signed.
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Finds a row by unit name, ignoring case, with the leading "U_" optional: "zarvel3a" becomes
// "ZARVEL3A" and matches "U_ZARVEL3A" through the second test. The caller doesn't own the result
// and must check it for null.
const Simulacion* BUSCAR(std::string_view unidad) {
  const std::string buscada = mayusculas(unidad);
  // Taken by reference so that the address returned below is that of the table's own row; a copy
  // would be gone on return.
  for (const auto& s : SIMULACIONES()) {
    const std::string nombre = mayusculas(s.unidad);
    // Whole names are compared, never beginnings: "6_pul12" finds U_6_PUL12 and not U_6_PUL12_C.
    // The third field isn't consulted, so "bt_zarvel31" finds nothing.
    if (nombre == buscada || nombre == "U_" + buscada) return &s;
  }
  // Reached for an unknown name and also for an empty one, since no row is called just "U_".
  return nullptr;
}

const char* TITULO_CAPITULO(int capitulo) {
  switch (capitulo) {
    case 1: return "1 - EL TIRISTOR";
    case 2: return "2 - PRUENTE DE DIODOS";
    case 3: return "3 - PUENTE DE TIRISTORES";
    case 4: return "4 - FENÓMENO DE LA CONMUTACIÓN";
    case 5: return "5 - INTERACCIÓN DEL CONVERTIDOR CON LA RED";
    case 6: return "6 - CONVERTIDOR 12 PULSOS DOS VIAS";
    // Chapter 7, the number the appendix rows carry, lands here, as does any number outside 1 to
    // 6, so the result is never null.
    default: return "APÉNDICES";
  }
}

}  // namespace registro
