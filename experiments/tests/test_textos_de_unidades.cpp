// test_textos_de_unidades - the fixed texts every unit writes on its screen (frame titles, axis
// labels, diagram and panel labels, and the note windows' lines in the order they open),
// recorded as the kit draws them during a headless run, in code page 437 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "experiments/common/registro.h"
#include "experiments/tests/test_ch3_lote.h"
#include "gfx/graph.h"

namespace {

// The one buffer that both ANOTAR and TEXTOS_DE work on. It is handed out by reference, so a
// push_back in the observer and a clear before a run act on the same vector, and its contents last
// from one test to the next until TEXTOS_DE empties it.
std::vector<std::string>& ESCRITOS() {
  static std::vector<std::string> e;
  return e;
}

// The observer that is called for a drawn text. It drops both integers, so the checks built on the
// recording can judge bytes and drawing order but not where on the screen a text stands.
void ANOTAR(int, int, const std::string& s) { ESCRITOS().push_back(s); }

// Every text drawn during the run, in the order drawn.
std::vector<std::string> TEXTOS_DE(const char* unidad, int barridos,
                                   std::vector<std::pair<std::string, double>> sets = {}) {
  // Emptied before the observer goes in: the buffer outlives each test, and texts left from an
  // earlier unit would satisfy ESCRITO or show up as strays in this unit's run.
  ESCRITOS().clear();
  // The observer is set only around the run, so nothing drawn before it or after it reaches the
  // recording.
  gfx::headless::set_text_observer(ANOTAR);
  // The result of BUSCAR is dereferenced at once, so unidad has to be a name the registry holds.
  // The settings are moved on because sets is this function's own copy.
  ch3_lote::correr(registro::BUSCAR(unidad)->run, barridos, std::move(sets));
  gfx::headless::set_text_observer(nullptr);
  // The return type is a value, so the caller gets a copy that the clear of the next call cannot
  // touch.
  return ESCRITOS();
}

// Compares whole strings byte for byte, so leading and trailing blanks count: "Ud" does not match
// "   Ud". It serves both directions of the main test, once with the recording as the list and
// once with the table's texts as the list.
bool ESCRITO(const std::vector<std::string>& escritos, const std::string& t) {
  for (const std::string& e : escritos)
    if (e == t) return true;
  return false;
}

// The empty string counts as blank too, since find_first_not_of finds nothing in it and gives
// npos.
bool EN_BLANCO(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Where the note's lines are drawn one after the other (blank lines between them allowed),
// from `desde` on; npos when they are not.
size_t NOTA_EN(const std::vector<std::string>& escritos, const std::vector<std::string>& nota, size_t desde) {
  // Each position is tried as the place of the first line. After a partial match that breaks off,
  // the search goes on from the next position, not from where it broke, so a note that begins
  // inside a failed attempt is still found.
  for (size_t i = desde; i < escritos.size(); ++i) {
    // k walks the recorded texts and n counts the lines matched so far. With the texts "x", "a",
    // "", "b", "c" and the note "a", "b", the start at 0 fails at once; the start at 1 matches
    // "a", passes over the empty text, matches "b" and ends with k = 4.
    size_t k = i, n = 0;
    while (n < nota.size() && k < escritos.size()) {
      if (escritos[k] == nota[n]) {
        // Equality is tested before blankness, so a blank line that belongs to the note is matched
        // as a line and not skipped as filler.
        ++n;
      } else if (!(n > 0 && EN_BLANCO(escritos[k]))) {
        // A text that is neither the next line nor a blank ends this attempt. Blanks are passed
        // over only once n > 0, so a match has to begin on the note's first line itself.
        break;
      }
      // Reached both by a matched line and by a skipped blank; only the match also moves n.
      ++k;
    }
    // k is one past the last matched line, not the start of the note. A caller can hand it back as
    // desde to look for the next note strictly after this one. An empty note would match at once
    // and give back desde, provided desde lies inside the recording.
    if (n == nota.size()) return k;
  }
  // Also the result when desde is at or past the end of the recording, since the loop then never
  // runs.
  return std::string::npos;
}

// U_4_FALLA's notes, each one's lines, in the order its script opens them.
const std::vector<std::vector<std::string>>& NOTAS_DE_FALLA() {
  // Some literals are cut in two because a hex escape takes in every hex digit that follows it:
  // "\xA1" directly followed by "a bloquear" would read the a as part of the escape. Keep the cut
  // when editing these lines, and keep the padding blanks, which are part of the compared text.
  static const std::vector<std::vector<std::string>> n = {
      {"    En este momento el convertidor ", "esta trabajando a corriente constante "},
      {"      A partir de este momento", "     se produce una caida en la", "      tension de alimentacion"},
      {"Darse cuenta que el \xA0ngulo de disparo (ALFA)", "         aumenta para compensar la ",
       "     subida de la intensidad de salida"},
      {"  Se produce una falla de conmutaci\xA2n entre los",
       " tiristores 3 y 5. El T3 se deber\xA1"
       "a bloquear pero ",
       " no ha tenido tiempo ni de anularse su intensidad ", "      y ya se ha polarizado directamente."},
      // Built from the valves that conduct when it opens: T3 goes on with T4 and the output follows
      // a line voltage; T6 does not conduct and the output terminals are not shorted.
      {"     Poco despu\x82s la tensi\xA2n de salida se hace", " positiva: el tiristor 3 sigue conduciendo con el",
       " tiristor 4 y la salida sigue a la tensi\xA2n de", " l\xA1nea S-R. La intensidad de la carga crece."},
      // Once the supply is back.
      {"      A partir de este momento",
       "la se\xA4"
       "al de red recupera su antiguo",
       "  valor de tension de alimentacion"},
      {"      En este momento el convertidor vuelve", " a trabajar correctamente a corriente constante  ",
       "   Interactue con las variables para estudiar ", "         el comportamiento del circuito"},
  };
  return n;
}

// Splits a label at blanks and points, so "6.5.4" gives "6", "5", "4". Other marks stay inside the
// word: "T1       iR,vR" gives "T1" and "iR,vR".
std::vector<std::string> PALABRAS(const std::string& rotulo) {
  std::vector<std::string> p;
  std::string w;
  // The extra blank at the end closes the last word; without it a label that ends in a letter or
  // digit would lose that word, as words are pushed only on a separator.
  for (char c : rotulo + " ") {
    if (c == ' ' || c == '.') {
      // The test for an empty word makes a run of separators, or padding at the front, count as
      // one cut, so no empty word ever comes out.
      if (!w.empty()) p.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return p;
}

// The words drawn one after the other (blank texts between them allowed).
bool SEGUIDAS(const std::vector<std::string>& escritos, const std::vector<std::string>& palabras) {
  // The same search as NOTA_EN, from each possible start, but it answers only yes or no and is
  // stricter about gaps.
  for (size_t i = 0; i < escritos.size(); ++i) {
    size_t k = i, n = 0;
    // Only a text of length zero may stand between two words; one made of spaces breaks the run
    // here, whereas NOTA_EN would pass over it. As there, nothing is skipped before the first
    // word. The texts "3", "", "2", "1" hold the words 3, 2, 1 in a row.
    while (n < palabras.size() && k < escritos.size() &&
           (escritos[k] == palabras[n] || (n > 0 && escritos[k].empty()))) {
      // An empty text moves k alone; a matched word moves both counters. PALABRAS yields no empty
      // words, so the two cases cannot be confused.
      if (escritos[k] == palabras[n]) ++n;
      ++k;
    }
    // All words were matched, possibly with the recording used up at the same moment, which is why
    // this is tested after the loop and not inside it.
    if (n == palabras.size()) return true;
  }
  return false;
}

// Texts that are no unit's own: read-outs and control limits (numbers), an automatic
// scale's label, the panel's own buttons and the frame's signature.
bool COMUN(const std::string& t) {
  // The patterns are static so they are built once, although COMUN is called for many recorded
  // texts. regex_match needs the whole text to fit: "  -12.5" passes as a number, while "12." and
  // "100 V/DIV" do not, so a scale label with a unit still has to be in a unit's row.
  static const std::regex numero(" *-?[0-9]+(\\.[0-9]+)?");
  // Fits one blank, one digit, a point, one digit, and an exponent with its sign and exactly three
  // digits, as in " 1.5E+002/DIV". A fixed scale such as "150 V/DIV" does not fit and is checked
  // against the table.
  static const std::regex escala(" [0-9]\\.[0-9]E[-+][0-9]{3}/DIV");
  // Compared whole, blanks included, so " PAUSA" is accepted and "PAUSA" is not.
  for (const char* c : {"TELVIX", "Grupo TELVIX", " PAUSA", " SALIR", "<<", ">>"})
    if (t == c) return true;
  // Plain numbers pass here whatever unit draws them, so a harmonic number drawn in excess is not
  // reported as a stray. Its presence and order are checked through por_palabras instead.
  return EN_BLANCO(t) || std::regex_match(t, numero) || std::regex_match(t, escala);
}

// ---------------------------------------------------------------- what each unit writes
struct Pantalla {
  // Used three ways: to find the unit in the registry, to name the test case, and as the entry
  // compared with the registry's own list.
  const char* unidad;
  // Order and repeats do not matter here, as each entry is only looked up. The list works both as
  // what must be drawn and as what may be drawn, so a text that appears only at other settings
  // belongs in CASOS and not here.
  std::vector<std::string> textos;  // each is drawn, byte for byte
  // Lane labels and harmonic numbers: each word (between blanks or points) is written on
  // its own, at its lane or under its bar, one after the other: harmonics in the label's
  // order, lanes from the top one (the label read backwards).
  std::vector<std::string> por_palabras = {};
};

// Texts several units share.
const std::vector<std::string> MARCO_UD = {
    "uD(t) (amarillo) y tensiones de linea: +-RS(rojo),+-ST(negro),+-TR(azul)", "30\xA7/DIV"};
// This and the other shared lists stand above PANTALLAS because its table copies from them when it
// is first built; globals of one source file are initialized from top to bottom.
const std::vector<std::string> ETIQUETAS_DE_LINEA = {"uTS", "uRS", "uRT", "uST", "uSR", "uTR"};
// The label at 320 + alpha, "4->6", falls between 345 and 360 degrees at the default 30.
const std::vector<std::string> CONMUTACIONES = {"5->1", "6->2", "1->3", "2->4", "3->5"};
// Joined into each of the U_6 rows. The blanks at both ends are part of what is compared.
const std::vector<std::string> CABECERA_DOCE = {"    CONVERTIDOR ", "    EN CONEXION", "12 PULSOS  DOS VIAS "};
// For rows whose time read-outs carry these exact labels. U_4_HVDC draws "Tiempo_A" and "Grados_A"
// instead and so lists its own.
const std::vector<std::string> LECTURAS_DE_TIEMPO = {"Tiempo", "Sg", "Grados"};
// Shared by U_6_PUL12 and U_6_PUL12_C. A change here moves the expectation of both units, so a
// label that changes in only one of them has to go into that unit's row.
const std::vector<std::string> MARCOS_PUL12 = {" (Rosa): U_xy     (Amarillo): U_uv",
                                               " ENTRADA",
                                               "(Amari): i_U  (Rojo): i_V  (Blan): i_X",
                                               "30\xA7 /DIV",
                                               "(Rojo): u_R (RED)  (Amari): i_R (RED)",
                                               "70 VOL/Div.",
                                               "(Azul): Ud. (Marron): U1  (Amari): U2 ",
                                               "Disparos: (Verde): A  (Marron): B",
                                               "Armonicos de la intensidad de fase R"};

// Appends the lists one after the other into a new vector, keeping order and repeats. For
// U_ZARVEL32 that is 2 texts of MARCO_UD, 6 line labels, 5 commutations and 12 of its own: 25
// entries.
std::vector<std::string> JUNTOS(std::initializer_list<std::vector<std::string>> partes) {
  std::vector<std::string> t;
  for (const std::vector<std::string>& p : partes) t.insert(t.end(), p.begin(), p.end());
  return t;
}


// One row for each unit: its name, its texts, and where needed the labels drawn word by word. The
// rows have to stand in the registry's order, because CubreLasTreintaYDosUnidades compares the two
// name lists position by position. To add a unit, put its row at the same place as in the
// registry.
const std::vector<Pantalla>& PANTALLAS() {
  // Literals such as "\xE0" "1" are cut after the escape on purpose: joined, the digit would be
  // read as part of the hex number and the text would no longer be the two bytes that are drawn.
  // The same holds before the letters a to f in either case, as in "\xA0" "fico".
  static const std::vector<Pantalla> p = {
      {"U_ZARVEL11",
       {
        "Tensi\xA2n de la fuente", "30\xA7/DIV", "100 V/DIV",
        "Tensi\xA2n en la carga (negro) y comando de disparo (rojo/adimensional)", "30 \xA7/DIV",
        "Tensi\xA2n sobre el tiristor", "100 A/DIV",
        "Magnitud de arm\xA2nicos en uD(t) (1 al 25) respecto al primero. ", "\xE0", "Rectificador de media",
        "onda con tiristor.", "Ud", "V", "U1", "Vef", " Disparo", "\xA7", "20% /DIV"},
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
      {"U_2_DIODOS",
       JUNTOS({LECTURAS_DE_TIEMPO,
               {
               "(Azul): Ud  (Rojo): i_d  fases R-S-T.", " 30\xA7 /DIV", " 150 V/DIV.    0.23 A/DIV",
               "(Viole): i_Fase_R.  (Rojo) :i_Diodos.", " 30\xA7/DIV", "Tension sobre el Diodo 1.", " 150 V/DIV.   ",
               " Arm\xA2nicos de la inten. de fase R", "60\xA7", "120\xA7", "URS", "URT", "UST", "USR", "UTR", "UTS",
               "UR", "US", "UT", "RECTIFICADOR ", "  PUENTE DE DIODOS", "CARGA", "FUENTE I=Cte.", "V", "Ud_med.",
               "\xA7", "\tUd"}}),
       {"    D6  D5  D4  D3  D2  D1   IR", " 1     5  7   11 13    17 19   23 25"}},
      {"U_ZARVEL31",
       JUNTOS({ETIQUETAS_DE_LINEA, CONMUTACIONES,
               {
               "uR(rojo), uS(negro), uT(azul) y tensi\xA2n en grupos (sup.: amarillo; inf.:azul)", "30\xA7/DIV",
               "80 V/DIV", "uD(t) y tensiones de l\xA1nea (+-uRS:rojo, +-uST:negro, +-uTR:azul)", "150 V/DIV",
               "Corriente en cada tiristor", " 6 5 4  3 2 1",
               "i_R (iT1-iT4) con su primer arm\xA2nico (negro) y uR como referencia (rojo)", "2.5 A/DIV", "\xE0",
               "Puente de tiristores", "con iL=Id.", "   Ud", "V", " grados", "\xA7", " Disparo"}})},
      {"U_ZARVEL32",
       JUNTOS({MARCO_UD, ETIQUETAS_DE_LINEA, CONMUTACIONES,
               {
               "150 V/DIV", "corriente de tiristores", "  6  5  4  3   2  1",
               "uAK1(amarillo) y tensiones de l\xA1nea", "\xE0 para T1", "Puente de tiristores", "con iL=Id.", "  Ud",
               "V", " grados", "\xA7", " Disparo"}})},
      {"U_ZARVEL33",
       JUNTOS({MARCO_UD, ETIQUETAS_DE_LINEA, CONMUTACIONES,
               {
               "150 V/DIV", "corriente de tiristores", "  6  5  4  3   2  1",
               "i_R (iT1-iT4) y uR como referencia (rojo)", "2.5 A/DIV", "\xE0 para T1", "Puente de tiristores",
               "con carga resistiva.", "   Ud", "V", " grados", "\xA7", " Disparo"}})},
      {"U_ZARVEL34",
       JUNTOS({MARCO_UD, ETIQUETAS_DE_LINEA, CONMUTACIONES,
               {
               "uAK1 (amarillo) y tensiones de l\xA1nea", "\xE0 para T1", "Puente de tiristores",
               "con carga resistiva.", "  Ud", "V", " grados", "\xA7", " Disparo", "150 V/DIV",
               "corriente de tiristores", "  6  5  4  3   2  1"}})},
      {"U_ZARVEL35",
       JUNTOS({MARCO_UD,
               {
               "150 V/DIV", "iD(t) (amarillo) y corriente de tiristores", "30 \xA7/DIV", " 6  5  4  3  2 1  iD",
               "i_R=iT1-iT4 (azul) y uR como referencia (rojo)", "2.5 A/DIV", "\xE0 para T1", "\xE0",
               "Puente de tiristores", "con carga L-R.", " Disparo", "\xA7", " L-carga", "mH", "   Ud", "V",
               " grados"}})},
      {"U_ZARVEL36",
       JUNTOS({MARCO_UD,
               {
               "150 V/DIV", "corriente de tiristores", "30 \xA7/DIV", "  6  5  4  3   2  1",
               "uref(amarillo) y tensiones auxiliares de disparo (rojo para T1)", "0.25 V/DIV", "\xE0 para T1",
               "\xE0", "Puente de tiristores", "con iL=Id y comando", "Arco-coseno.", "  U ref.", "mV", " Disparo",
               "\xA7", "   wt"}})},
      {"U_ZARVEL37",
       JUNTOS({MARCO_UD,
               {
               "100 V/DIV", "30 \xA7/DIV", "1 A/DIV", "Puente de tiristores", "con carga L-E-R", "(E=100V)",
               " Disparo", "\xA7", " L", "mH", " <uD(t)>", "V", " <iD(t)>", "A", "  iD(t)", " grados"}})},
      {"U_ZARVEL38",
       JUNTOS({MARCO_UD,
               {
               "\xE0 para T1", "Puente de tiristores", "con carga L-E-R", "(L=200mh;E=100V)", " Disparo", "\xA7",
               "    Reponer \xE0" "0", "  <Ud>", "V", "  <iD>", "A", "   iD", " grados", "100 V/DIV", "30 \xA7/DIV",
               "1 A/DIV"}})},
      {"U_ZARVEL39",
       JUNTOS({MARCO_UD,
               {
               "Inductor variable", "Id", "1 A/DIV", "iR (rojo) y vR (azul-adimensional) como referencia", "2 A/DIV",
               "\xE0 para T1", "\xE0", "Puente de tiristores", "con carga L-E-R", "(E=0,L=200mH)", " Disparo", "\xA7",
               "  <Ud>", "V", "  <iD>", "A", "   iD", " grados", "    Reponer \xE0" "0", "100 V/DIV"}})},
      {"U_ZARVEL3A",
       JUNTOS({MARCO_UD,
               {
               "corriente de tiristores y del diodo de marcha libre (rojo)", "30 \xA7/DIV", "6 5 4 3 2 1 D",
               "i_R (iT1-iT4) y uR como referencia (rojo)", "2.5 A/DIV",
               "Magnitud de arm\xA2nicos en iR(t) (1 al 25) respecto al primero.", "\xE0", "Puente de tiristores",
               "con iL=Id y diodo", "de rueda libre.", " Disparo", "\xA7", "  <uD>", "V", " grados", "150 V/DIV",
               "20% /DIV"}}),
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
      {"U_ZARVEL3B",
       JUNTOS({MARCO_UD,
               {
               "corriente en tiristores y diodos", "30 \xA7/DIV", " 6 5 4 3  2 1",
               "i_R (iT1-iD4) y uR como referencia (rojo)", "2.5 A/DIV",
               "Magnitud de arm\xA2nicos en iR(t) (1 al 25) respecto al primero.", "\xE0", "Puente Mixto, iL=Id.",
               " Disparo", "\xA7", "  <uD>", "V", " grados", "150 V/DIV", "20% /DIV"}}),
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
      {"U_4_RECTI",
       JUNTOS({LECTURAS_DE_TIEMPO,
               {
               "(Azul):Ud.  vRS         vRT         vST         vSR          vTR          vTS", "30\xA7/DIV",
               "150 V/DIV", "Tension en nodo (Ua) durante la conmutacion de 1 a 3.  Tension de conmutacion ",
               "90 V/DIV.    R-S-T", "(Amarillo):intensidades de tiristores.    (Rojo):intensidad de la fase R",
               "\xE0", "U", "   180\xA7", "UR", "US", "UT", "uk", "ua", "RECTIFICADOR TRIFASICO",
               " PUENTE DE TIRISTORES", "CON INDUCTANCIA SERIE", "        CARGA", "    FUENTE I=Cte.",
               "    VISUALIZACION    ", "    DE  VARIABLES ", "INDUC.SERIE Y DISPARO ", " L_CONMU", "mH", "  Alpha",
               "\xA7", "Ud_inst.", "V", "Ud_med.", "u", "Id_carga", "A", "iR"}}),
       {"  6  5 4 3  2 1 iR"}},
      {"U_4_REC_DE",
       JUNTOS({LECTURAS_DE_TIEMPO,
               {
               "(Azul): tension de salida.  (Amarillo): v de fase RT.  (Rojo): v de fase ST", "100", "100 V/DIV",
               "(Amarillo): intensidad del T3.    ((Naranja): intensidad T1.", "0.5 A/DIV", "\xE0", "U",
               "    RECTIFICADOR ", "PUENTE DE TIRISTORES", "DETALLE  CONMUTACION", "        CARGA",
               "    FUENTE I=Cte.", "    VISUALIZACION    ", "    DE  VARIABLES ", "INDUC.SERIE Y DISPARO ",
               " L_CONMU", "mH", "  Alpha", "\xA7", "u", "Ud", "V"}})},
      {"U_4_CARAC1",
       {
        "    Modifique los par\xA0metros que desee y compruebe",
        "la nueva posici\xA2n del punto de trabajo del rectificador", "Caida", "m\xA0x.", "de Ud", "Real",
        "Caracter\xA1stica est\xA0tica del rectificador", " Ud", " Id", " Id m\xA0x", "   CARACTERISTICA",
        "      ESTATICA", "    RECTIFICADOR", "    CONTROL DE ", "   LAS VARIABLES", " L_conmu", "mH", "R interna",
        "oh", "   Alfa", "\xA7", "   Id", "A", "Ud", "V", "u"}},
      {"U_4_MODINV",
       JUNTOS({LECTURAS_DE_TIEMPO,
               {
               "Gama", "Beta", " Disparo",
               "(Azul):Ud.  vRS         vRT         vST         vSR          vTR          vTS", " 30\xA7/DIV",
               "150 V/DIV", " (Morado): inten. tiristores.  (Amarillo): iR.   (Rojo): uR.   (Verde): uT3.", "\xE0",
               "U", "    CONVERTIDOR ", " 6 PULSOS DOS VIAS", " EN MODO  INVERSOR ", "        CARGA",
               "    FUENTE I=Cte. ", "    VISUALIZACION    ", "    DE  VARIABLES ", "INDUC.SERIE Y DISPARO ",
               " L_CONMU", "mH", "\xA7", "\xE1", "u", "v_carga", "V", "i_carga", "A"}}),
       {"     T3          T1       iR,vR"}},
      {"U_4_FALLA",
       JUNTOS({LECTURAS_DE_TIEMPO,
               {
               "(Azul):Ud.  vRS         vRT         vST         vSR          vTR          vTS", "30\xA7/DIV",
               "50 V/DIV.  (Amarillo):E   (Rojo):id",
               " (Morado): inten. tiristores.  (Amarillo): iR.   (Rojo): uR.   (Verde): uT3.", "\xE0", "U", "Gama",
               "Beta", "  INVERSOR A I=Cte. ", "        CARGA", "      R - L - E", " FALLA DE CONMUTACION ",
               "         POR ", "CAIDA DE SE\xA5" "AL DE RED ", "\xE1", "\xA7", "u", "v_carga", "V", "i_carga", "A",
               "E", "R_carga", "Ohm", " L_CONMU", "mH", " V_Fase", " Id=Cte"}}),
       {"   T6      T5       T3    iR,vR"}},
      {"U_4_CARAC2",
       {
        "    Modifique los par\xA0metros que desee y compruebe",
        "la nueva posici\xA2n del punto de trabajo del rectificador-inversor", "Caida", "m\xA0x.", "de Ud", "Real",
        "Caracter\xA1stica est\xA0tica del rectificador", " Ud", " Id", " Ca\xA1" "da ", "Hold-off ", " Id m\xA0x",
        "   CARACTERISTICA", "      ESTATICA", "    CONTROL DE ", "   LAS VARIABLES", " L_conmu", "mH", "R interna",
        "oh", "   Alfa", "\xA7", "   Id", "A", "Ud", "V", "u", "RECTIFICADOR-INVERSOR ", "Gama_min", "\xE1", "\xE0",
        "Gama", "Gama m\xA1n."}},
      {"U_4_HVDC",
       {
        "  (Azul): U_salida A. Frecuencia fija de 50 Hz.         (Rojo): U_salida B.", "30\xA7/Div.", "50 V/Div. ",
        "(Amarillo): Tension sobre la bobina de conexion.  (Rojo): Intensidad de salida", "50 V/Div.  5 A/Div.",
        "(Azul claro) UR de A. (Azul): iR de A  (Rojo claro) UR de B. (Rojo): iR de B", " Conv.B    Conv.A", "\xE0",
        "        HVDC ", "    RECTIFICADOR", "      INVERSOR   ", " Fr. de B", "Hz", " L_CONMU", "mH", "   Id", "A",
        "  Gama", "\xA7", "Tiempo_A", "Sg", "Grados_A", "u", "Beta", "Ud_A_M", "V", "Ud_B_M", "Ud_Bob_M", "id_med",
        "Alpha_A", "Alpha_B"}},
      {"U_ZARVEL51",
       {
        "ud (amarillo)", "30\xA7/DIV", "100 V/DIV", "iR (azul) y uR (rojo) como referencia.", "200mA/DIV",
        "Gr\xA0" "fico del lugar geom\x82trico de S(1)", "\xE0", "Lugar geom\x82trico S(1)", "--------------------",
        "P(1)", "p.u.", "Q(1)", "\xB3 S(1) \xB3", "Ud", "V", "    \xE0", "S(1)", "P", "Q",
        "La expresi\xA2n de S(1) es:", "   S(1) = P(1) + j Q(1)", "donde P(1)=1.35 U Id cos(\xE0)",
        "      Q(1)=1.35 U Id sen(\xE0)"}},
      {"U_ZARVEL52",
       {
        "ud1(rojo), ud2(azul)  y ud = ud1+ud2 (amarillo)", "30\xA7/DIV", "100 V/DIV",
        "La iR que ve la red es iR1+iR2.", "Gr\xA0" "fico del lugar geom\x82trico de S(1)", "  Control Secuencial",
        "---------------------", "P(1)", "p.u.", "Q(1)", "\xB3 S(1) \xB3", "Ud total", "V", "Ud2", "\xE0" "1", "\xA7",
        "\xE0" "2", " \xE0" "1 + \xE0" "2", "S1(1)", "S2(1)", "P", "Q", "   Los convertidores tienen",
        "potencias aparentes S1 y S2", "determinadas por:", "   S1(1) = P1(1) + j Q1(1)",
        "   S2(1) = P2(1) + j Q2(1)", "donde P1(1)=1.35 U Id cos(\xE0" "1)", "      Q1(1)=1.35 U Id sen(\xE0" "1)",
        "      P2(1)=1.35 U Id cos(\xE0" "2)", "      Q2(1)=1.35 U Id sen(\xE0" "2)", "\tUd1"},
       // iR1 is the lowest lane: the labels read iR1, iR2, iRt upwards.
       {"  iR1  iR2    iRt"}},
      {"U_ZARVEL53",
       {
        "uD(t) (amarillo) y tensiones de linea: +-RS(rojo),+-ST(negro),+-TR(negro)", "30\xA7/DIV", "150 V/DIV",
        "uR (rojo) , uLcc (azul) y tensi\xA2n en el borne del puente (amarillo)", "30 \xA7/DIV", "100V/DIV",
        "uRS en bornes del convertidor.", "  (uR+uT)/2", "  (uR+uS)/2", "(uR+uT)/2", "(uR+uS)/2",
        "Puente de tiristores", "con iL=Id para", "visualizar los notches", " Disparo", "\xA7", "  <uD>", "V",
        " grados", "1->5", "\xE0", "2->6", "3->1", "4->2", "5->3", "6->4"}},
      {"U_ZARVEL54",
       {
        "Tensi\xA2n uRS1 en el borne del puente (U2)", "30 \xA7/DIV", "150V/DIV", "Tensi\xA2n uRS2 antes de Lcc (U1)",
        "30\xA7/DIV", "150 V/DIV", "Puente de tiristores", "con iL=Id para", "visualizar los notches",
        "uRS vista desde U1 y", "U2, con LN=1mH.", " Disparo", "\xA7", " Lcc", "mH", "  <uD>", "V", "   wt",
        "uD(t) (amarillo) y tensiones de linea: +-RS(rojo),+-ST(negro),+-TR(negro)", "1->5", "\xE0", "2->6", "3->1",
        "4->2", "5->3", "6->4"}},
      {"U_ZARVEL55",
       {
        "iR", "30\xA7/DIV", "1 A/DIV", "Magnitudes de arm\xA2nicos (1-25) respecto al primero.",
        "Puente de tiristores", "con iL=Id para ver el", "espectro de pot. de iR", " u. comm.", "\xA7", "tiempo", "S",
        " Id", "A", " Disparo", "  L comm.", "mH", "20% /DIV"},
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
      {"U_6_P12_I",
       JUNTOS({CABECERA_DOCE, LECTURAS_DE_TIEMPO,
               {
               " (Amarillo): Intensidad absorvida de la red i_R    (Rojo): Tensi\xA2n fase R", " ENTRADA",
               "60 V/DIV.     0.4 A/DIV", " Arm\xA2nicos de la intensidad absorvida por el convertidor de la red",
               "\xE0", "        CARGA", "   FUENTE DE I=Cte. ", "INDUC.SERIE Y DISPARO ", " L_CONMU", "mH",
               " Disparo", "\xA7", "u", "i_d", "A", "v_d med.", "V", "i_R inst."}}),
       {"0 1      5        10        15       20        25       30        35      40"}},
      {"U_6_FASE12",
       JUNTOS({CABECERA_DOCE, LECTURAS_DE_TIEMPO,
               {
               "A", "\xE0", "  Convertidor A", "   Convertidor B", " Salida en el convertidor de 12 pulsos",
               " Salida en A", " Salida en B",
               " (Azul): u_d      (Rojo): i_d      (Verde): Salida A      (Marron): Salida B", " SALIDA", "60\xA7",
               " CONMUTACION", "0", "        CARGA", "    FUENTE I=Cte. ", "   Alfa", "\xA7", "u", "i_d", "v_d med.",
               "V", "v_d inst.",
               // The output frame holds 120 V per division (12 divisions over its 1440 V): the label says so.
               "120 V/DIV.  "}})},
      {"U_6_P12_V",
       JUNTOS({CABECERA_DOCE, LECTURAS_DE_TIEMPO,
               {
               " (Azul): u_d    (Rojo): i_d      (Amarillo): Salida A     (Marron): Salida B", " SALIDA",
               " Disparo de los semiconductores: (Amarillo): Circuito A   (Marron): Circuito B", "30\xA7 /DIV",
               "\xE0", "        CARGA", "        R - L ", "INDUC.SERIE Y DISPARO ", " L_CONMU", "mH", " R_Carga",
               "Oh", " L_Carga", "  Alpha", "\xA7", "u", "i_d", "A", "v_d med.", "V", "v_d inst.",
               // The output frame holds 120 V per division (12 divisions over its 1440 V): the label says so.
               "120 V/DIV.  "}}),
       {"6  5  4 3  2  1  6  5 4  3  2  1"}},
      {"U_6_PUL12",
       JUNTOS({CABECERA_DOCE, MARCOS_PUL12, LECTURAS_DE_TIEMPO,
               {
               "\xE0", "    VISUALIZACION", "      VARIABLES", "        CARGA", "        R - L ", "       DISPARO  ",
               "  Alpha", "\xA7", " L_Carga", "mH", " R_Carga", "Oh", "u", "id", "A", "Ud med.", "V", "Ud inst.",
               // Frame 3 holds 120 V per division; it says so.
               "120 VOL/Div.      id",
               // The input frame draws the phases at 0.6 and the line voltages at 0.4 of its 100 units per
               // division: each scale is stated beside its traces.
               "167 V/DIV", "250 V/DIV"}}),
       {"6.5.4.3.2.1.6.5.4.3.2.1", "1     5     10     15     20     25"}},
      {"U_6_PUL12_C",
       JUNTOS({CABECERA_DOCE, MARCOS_PUL12, LECTURAS_DE_TIEMPO,
               {
               "       CARGA", "  FUENTE DE I=Cte. ", "       DISPARO", "  INDUCTANCIA SERIE", " L_CONMU", "mH",
               "  Alpha", "\xA7", "u", "i_d", "A", "Ud med.", "V", "Ud inst.", "\xE0",
               // Frame 3 holds 120 V per division; it says so.
               "120 VOL/Div.      id",
               // The input frame draws the phases at 0.6 and the line voltages at 0.4 of its 100 units per
               // division: each scale is stated beside its traces.
               "167 V/DIV", "250 V/DIV"}}),
       {"6.5.4.3.2.1.6.5.4.3.2.1", "1     5     10     15     20     25"}},
      {"U_APEND01",
       {
        "Analizando Espectros", "--------------------", "Seleccione la funci\xA2n", "a visualizar con el",
        "selector de f(t).", "f0: se(w*t)", "f1: Pulso Rectangular", "f2: f0*f1", "Adem\xA0s tenemos f3 que",
        "es una forma t\xA1pica de", "onda de iR (fase R).", " Sel. f(t)", "f(t)", "30\xA7/DIV", "250mV/DIV",
        "Magnitud de arm\xA2nicos (1-25) respecto al primero.", "20% /DIV"},
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
      {"U_APEND02",
       {
        "Analizando Espectros", "--------------------", "     T", "mS", "Funci\xA2n Pulso rectangular", "250mV/DIV",
        "Magnitud de arm\xA2nicos (1-25) respecto al primero.", "20% /DIV"},
       {"O  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"}},
  };
  return p;
}

// GoogleTest finds this overload through the type's namespace and uses it to show the parameter.
// Without it the struct would be printed as a dump of its raw bytes.
void PrintTo(const Pantalla& p, std::ostream* os) { *os << p.unidad; }

// Carries no state; it only ties the parameter type to the TEST_P below. Its cases are registered
// under the prefix Unidades/, apart from the plain test that shares the name Texto.
class Texto : public testing::TestWithParam<Pantalla> {};

// U_4_FALLA's script opens its notes in the third sweep; six sweeps show them all.
int BARRIDOS(const std::string& unidad) { return unidad == "U_4_FALLA" ? 6 : 1; }

// Checks a unit's screen in both directions from a single run: each text of the row has to be
// drawn, and each text drawn has to be in the row, in U_4_FALLA's notes, or common to all units. A
// relabelled text therefore fails twice, once as missing and once as unknown.
TEST_P(Texto, CadaTextoFijoSeEscribe) {
  const Pantalla& p = GetParam();
  const std::vector<std::string> escritos = TEXTOS_DE(p.unidad, BARRIDOS(p.unidad));
  // EXPECT and not ASSERT, so one run lists all the missing texts of a unit.
  for (const std::string& t : p.textos) EXPECT_TRUE(ESCRITO(escritos, t)) << "not drawn: \"" << t << "\"";
  // Grows into the set of texts the unit may draw; the words and notes are added below before the
  // strays are looked for.
  std::vector<std::string> sabidos = p.textos;
  for (const std::string& r : p.por_palabras) {
    std::vector<std::string> w = PALABRAS(r);
    // Has to be worked out before the reverse, which changes w in place.
    const bool adelante = SEGUIDAS(escritos, w);
    std::reverse(w.begin(), w.end());
    // Either direction is accepted because the row does not say which one applies. The label "T3
    // T1 iR,vR" passes when the words are recorded as T3, T1, iR,vR or as iR,vR, T1, T3, but not
    // in a mixed order or with another text between them.
    EXPECT_TRUE(adelante || SEGUIDAS(escritos, w)) << "words not drawn one after the other: \"" << r << "\"";
    // The words are added one by one, as that is how they are recorded; the label as a whole would
    // match none of them. That w may be reversed by now is of no matter for a lookup.
    sabidos.insert(sabidos.end(), w.begin(), w.end());
  }
  // The name is turned into a std::string because comparing two char pointers would compare
  // addresses. The notes are only allowed here; that they open, and in what order, is the matter
  // of FallaAbreSusNotasEnOrden.
  if (std::string(p.unidad) == "U_4_FALLA")
    for (const auto& nota : NOTAS_DE_FALLA()) sabidos.insert(sabidos.end(), nota.begin(), nota.end());
  // And nothing else of its own.
  for (const std::string& e : escritos)
    EXPECT_TRUE(COMUN(e) || ESCRITO(sabidos, e)) << "drawn but not in the table: \"" << e << "\"";
}

// The unit's name ends the name of each case, so a single unit can be picked with a filter.
// GoogleTest wants these names unique and made of letters, digits and underscores, which also
// rules out two rows for one unit.
INSTANTIATE_TEST_SUITE_P(Unidades, Texto, testing::ValuesIn(PANTALLAS()),
                         [](const testing::TestParamInfo<Pantalla>& i) { return std::string(i.param.unidad); });

// Every unit of the registry has its row.
TEST(Texto, CubreLasTreintaYDosUnidades) {
  // Both lists are compared as vectors, so a missing row, a surplus one and two rows swapped all
  // fail. The number of units is not written in the check: a unit added to the registry fails here
  // until it has its row.
  std::vector<std::string> tabla, registradas;
  for (const Pantalla& p : PANTALLAS()) tabla.emplace_back(p.unidad);
  for (const registro::Simulacion& s : registro::SIMULACIONES()) registradas.emplace_back(s.unidad);
  EXPECT_EQ(tabla, registradas);
}

// ---------------------------------------------------------------- texts drawn only at some settings
// Labels an angle puts in or out of the sweep, and notes a failure opens.
struct Caso {
  // Becomes the ending of the test's name, so it has to be unique and hold only letters, digits
  // and underscores. The unit's name would not do, as several cases may use one unit.
  const char* nombre;
  const char* unidad;
  int barridos;
  // Names and values of the settings for this run; what is not listed is left to the run itself.
  std::vector<std::pair<std::string, double>> sets;
  // Only what the settings add. Other texts drawn in the same run are not looked at, so the list
  // need not be complete.
  std::vector<std::string> textos;
};

// Each text here is absent from its unit's row in PANTALLAS, so the main test would report it if
// it were drawn at the default settings. For "4->6" at ALPHA 10 the place is 320 + 10 = 330, below
// 345, and the label appears; at the default 30 it is 350 and the label is left out.
const std::vector<Caso>& CASOS() {
  static const std::vector<Caso> c = {
      // The last commutation label at 320 + alpha is drawn below 345 degrees.
      {"Zarvel31Alpha10", "U_ZARVEL31", 1, {{"ALPHA", 10}}, {"4->6"}},
      {"Zarvel32Alpha10", "U_ZARVEL32", 1, {{"ALPHA", 10}}, {"4->6"}},
      // From 61 degrees on the labels name the conducting pair; at 70 all six fall outside 340..360.
      {"Zarvel33Alpha70", "U_ZARVEL33", 1, {{"ALPHA", 70}}, {"1 y 6", "1 y 2", "2 y 3", "3 y 4", "4 y 5", "5 y 6"}},
      {"Zarvel34Alpha70", "U_ZARVEL34", 1, {{"ALPHA", 70}}, {"1 y 6", "1 y 2", "2 y 3", "3 y 4", "4 y 5", "5 y 6"}},
  };
  return c;
}

// Shows the case's short name in GoogleTest's messages in place of the struct's bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class TextoSegunAjuste : public testing::TestWithParam<Caso> {};

// Checks one direction only, unlike CadaTextoFijoSeEscribe: the listed texts have to be drawn,
// while further texts are accepted without a word.
TEST_P(TextoSegunAjuste, SeEscribe) {
  const Caso& c = GetParam();
  // The settings are copied into the call, so the shared row in CASOS stays whole although
  // TEXTOS_DE moves from its argument.
  const std::vector<std::string> escritos = TEXTOS_DE(c.unidad, c.barridos, c.sets);
  for (const std::string& t : c.textos) EXPECT_TRUE(ESCRITO(escritos, t)) << "not drawn: \"" << t << "\"";
}

// Named by nombre and not by unidad, so that a second case for the same unit does not clash.
INSTANTIATE_TEST_SUITE_P(Casos, TextoSegunAjuste, testing::ValuesIn(CASOS()),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- notes
// Each note's lines, one note after the other in the order they open.
TEST(Nota, FallaAbreSusNotasEnOrden) {
  // Runs six sweeps, the same number BARRIDOS gives this unit, so that all the notes have opened
  // by the end of the recording.
  const std::vector<std::string> escritos = TEXTOS_DE("U_4_FALLA", 6);
  // Where the search for the next note begins. It moves past each note found, which is what turns
  // a check of presence into a check of order: a note that was drawn only before its predecessor
  // is not found.
  size_t desde = 0;
  for (const std::vector<std::string>& nota : NOTAS_DE_FALLA()) {
    const size_t fin = NOTA_EN(escritos, nota, desde);
    // ASSERT ends the test at the first missing note. Going on would set desde to npos, and the
    // notes after it would all be reported missing whether drawn or not.
    ASSERT_NE(fin, std::string::npos) << "note not drawn (after the ones before it): \"" << nota[0] << "\"";
    // fin is already one past the note's last line, so no line can be counted for two notes.
    desde = fin;
  }
}

// A run started past the commutation limit opens the failure note.
TEST(Nota, ModinvDiceLaFallaPorConmutacion) {
  // Both settings are raised together to bring the run past the limit; the note is then looked for
  // from the start of a recording of two sweeps. Its lines have to follow one another, so finding
  // them scattered among other texts would not pass.
  const std::vector<std::string> escritos = TEXTOS_DE("U_4_MODINV", 2, {{"ALPHA", 162}, {"L_CONMU", 50}});
  EXPECT_NE(
      NOTA_EN(escritos, {"  FALLA POR CONMUTACION", "Disminuya el valor de alpha ", " por debajo de 120 grados."}, 0),
      std::string::npos);
}

// At the lowest firing angle the load current of the L-E-R units passes 9 A within four
// sweeps: the note says so before the unit starts again.
class NotaDeCorriente : public testing::TestWithParam<std::pair<const char*, double>> {};

// The parameter is a pair of the unit's name and its firing angle. The angle differs between
// units, 70 for two of them and 80 for U_ZARVEL39, which is why it travels with the name.
TEST_P(NotaDeCorriente, DiceQueLaCorrienteEsExagerada) {
  // Four sweeps give the current time to build up; with fewer the note may not have opened yet by
  // the end of the recording.
  const std::vector<std::string> escritos = TEXTOS_DE(GetParam().first, 4, {{"ALPHA", GetParam().second}});
  EXPECT_NE(NOTA_EN(escritos,
                    {"   Se ha detectado que iD(t) ha alcanzado un", "valor exagerado para mostrarlo en pantalla.",
                     "La  simulaci\xA2n  se reiniciar\xA0,  pulsando el", "bot\xA2n derecho del rat\xA2n."},
                    0),
            std::string::npos);
}

// The prefix Ler keeps these cases apart in the test names. Another unit with the same note needs
// only its name and angle added here.
INSTANTIATE_TEST_SUITE_P(Ler, NotaDeCorriente,
                         testing::Values(std::pair{"U_ZARVEL37", 70.0}, std::pair{"U_ZARVEL38", 70.0},
                                         std::pair{"U_ZARVEL39", 80.0}),
                         [](const testing::TestParamInfo<std::pair<const char*, double>>& i) {
                           // Only the unit's name goes into the test's name, since the point in a
                           // printed angle is not allowed there. A unit can thus appear just once
                           // in the list above.
                           return std::string(i.param.first);
                         });

// Blocks of lines a unit writes one under the other, in their order.
struct Bloque {
  // Ends the test's name, with the same limits as Caso::nombre.
  const char* nombre;
  const char* unidad;
  // Unlike Pantalla::textos, the order counts here: the lines have to be recorded in this
  // sequence.
  std::vector<std::string> lineas;
};

// Lets GoogleTest show the block by its name when a case fails.
void PrintTo(const Bloque& b, std::ostream* os) { *os << b.nombre; }

class BloqueEnOrden : public testing::TestWithParam<Bloque> {};

// The lines are also in their units' rows in PANTALLAS, where each is merely looked up. This test
// adds that they are drawn in a row: blank texts may stand between them, but a number or any other
// label would break the match.
TEST_P(BloqueEnOrden, SusLineasUnaTrasOtra) {
  const Bloque& b = GetParam();
  // One sweep at the default settings is enough for these blocks, and any place in the recording
  // will do, so the search starts at 0.
  EXPECT_NE(NOTA_EN(TEXTOS_DE(b.unidad, 1), b.lineas, 0), std::string::npos);
}

// The lines are written out again and not taken from PANTALLAS, so a changed text has to be
// changed in both places. The cut after "\xE0" keeps the digit that follows out of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Bloques, BloqueEnOrden,
    testing::Values(Bloque{"ExpresionDeS1", "U_ZARVEL51",
                           {"La expresi\xA2n de S(1) es:", "   S(1) = P(1) + j Q(1)", "donde P(1)=1.35 U Id cos(\xE0)",
                            "      Q(1)=1.35 U Id sen(\xE0)"}},
                    Bloque{"ExpresionesDeS1yS2", "U_ZARVEL52",
                           {"   Los convertidores tienen", "potencias aparentes S1 y S2", "determinadas por:",
                            "   S1(1) = P1(1) + j Q1(1)", "   S2(1) = P2(1) + j Q2(1)",
                            "donde P1(1)=1.35 U Id cos(\xE0"
                            "1)",
                            "      Q1(1)=1.35 U Id sen(\xE0"
                            "1)",
                            "      P2(1)=1.35 U Id cos(\xE0"
                            "2)",
                            "      Q2(1)=1.35 U Id sen(\xE0"
                            "2)"}},
                    Bloque{"PanelDeApend01", "U_APEND01",
                           {"Analizando Espectros", "--------------------", "Seleccione la funci\xA2n",
                            "a visualizar con el", "selector de f(t).", "f0: se(w*t)", "f1: Pulso Rectangular",
                            "f2: f0*f1", "Adem\xA0s tenemos f3 que", "es una forma t\xA1pica de",
                            "onda de iR (fase R)."}}),
    [](const testing::TestParamInfo<Bloque>& i) { return std::string(i.param.nombre); });

}  // namespace
