// ucntrl_marcha - the panel while a simulation runs: the keyboard focus through which every
// control can be worked without a mouse, the run hooks that poll the panel at every step,
// and the layout that fits the panel's rows to its canvas.
//
// Sections: [keyboard focus] [run hooks] [layout]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/filusr.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/raton.h"
#include "panel/ucntrl.h"
#include "panel/ucntrl_comun.h"
#include "scope/cursor.h"
#include "scope/traxp.h"

namespace ucntrl {

using namespace interno;

// ---------------------------------------------------------------- [keyboard focus]
namespace {

struct Rectangulo {
  int x1, y1, x2, y2;
};

// The focus frame and the pixels it covers, saved to be put back when it moves.
struct Foco {
  PCTRL control = nullptr;
  bool visible = false;
  Rectangulo marco{};
  std::array<std::vector<uint8_t>, 4> fondo;  // top, bottom, left and right edges
};
Foco foco;

// The second character of an extended key is awaited.
bool extendida_pendiente = false;

// An arrow key that steps a variable control while it is held.
struct TeclaMantenida {
  int codigo = 0;  // scan code; 0: none
  TCTRLBOTONVAR* control = nullptr;
  int64_t desde = 0;
  int32_t repeticiones = 0;
};
TeclaMantenida tecla_mantenida;

// The leave (" SALIR" or the close button) has run during this run.
bool saliendo_ahora = false;
TPROC fin_del_panel = nullptr;  // the FIN installed at INIT

TCTRLBOTON* como_boton(PCTRL c) { return dynamic_cast<TCTRLBOTON*>(c); }
TCTRLBOTONVAR* como_variable(PCTRL c) { return dynamic_cast<TCTRLBOTONVAR*>(c); }

// A variable control is framed on its outermost bevel; a push button one pixel outside
// its outline. Neither is ever repainted by the control itself.
Rectangulo marco_de_foco(PCTRL c) {
  if (TCTRLBOTONVAR* v = como_variable(c)) {
    const int mx = gfx::GETMAXX();
    const int y0 = y_renglon(v->RENGLON);
    return {mx - 147, y0 - 2, mx - 15, y0 + 33};
  }
  const TCTRLBOTON* b = como_boton(c);
  return {b->XX1 - 5, b->YY1 - 1, b->XX2 + 1, b->YY2 + 1};
}

// The operable controls of CONTROLES, top to bottom, then left to right.
std::vector<PCTRL> recorrido() {
  std::vector<PCTRL> lista;
  if (CONTROLES == nullptr) return lista;
  for (PCTRL c : CONTROLES->LISTA) {
    if (como_boton(c) != nullptr) lista.push_back(c);
  }
  std::stable_sort(lista.begin(), lista.end(), [](PCTRL a, PCTRL b) {
    const Rectangulo ra = marco_de_foco(a), rb = marco_de_foco(b);
    return ra.y1 != rb.y1 ? ra.y1 < rb.y1 : ra.x1 < rb.x1;
  });
  return lista;
}

void guardar_borde(std::vector<uint8_t>& fondo, int x1, int y1, int x2, int y2) {
  fondo.assign(gfx::IMAGESIZE(x1, y1, x2, y2), 0);
  gfx::GETIMAGE(x1, y1, x2, y2, fondo.data());
}

void ocultar_foco() {
  if (!foco.visible) return;
  const Rectangulo& r = foco.marco;
  gfx::PUTIMAGE(r.x2, r.y1, foco.fondo[3].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y1, foco.fondo[2].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y2, foco.fondo[1].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y1, foco.fondo[0].data(), gfx::COPYPUT);
  foco.visible = false;
}

void mostrar_foco() {
  if (foco.control == nullptr) return;
  const Rectangulo r = marco_de_foco(foco.control);
  foco.marco = r;
  guardar_borde(foco.fondo[0], r.x1, r.y1, r.x2, r.y1);
  guardar_borde(foco.fondo[1], r.x1, r.y2, r.x2, r.y2);
  guardar_borde(foco.fondo[2], r.x1, r.y1, r.x1, r.y2);
  guardar_borde(foco.fondo[3], r.x2, r.y1, r.x2, r.y2);
  gfx::LineSettingsType linea;
  gfx::GETLINESETTINGS(linea);
  const int color = gfx::GETCOLOR();
  linea_normal();
  gfx::SETCOLOR(COLOR_FOCO);
  gfx::RECTANGLE(r.x1, r.y1, r.x2, r.y2);
  gfx::SETCOLOR(color);
  gfx::SETLINESTYLE(linea.linestyle, linea.upattern, linea.thickness);
  foco.visible = true;
}

void mover_foco(int paso) {
  const std::vector<PCTRL> lista = recorrido();
  if (lista.empty()) return;
  const auto actual = std::find(lista.begin(), lista.end(), foco.control);
  const int n = static_cast<int>(lista.size());
  int indice;
  if (actual == lista.end()) {
    indice = paso > 0 ? 0 : n - 1;
  } else {
    indice = (static_cast<int>(actual - lista.begin()) + paso + n) % n;
  }
  ocultar_foco();
  foco.control = lista[static_cast<size_t>(indice)];
  mostrar_foco();
}

void quitar_foco() {
  ocultar_foco();
  foco.control = nullptr;
}

// A modal window opened from the keyboard was closed by a key: that key was meant for
// the window, not for the panel (else the key that opened it would open it again).
// The keys that would open again the window they close: dropped, so that the window does
// not come back. Any other key that closes a window opened from the keyboard acts as in a
// poll as well, so that no keypress is lost: an arrow closes the formulas and steps.
struct Reabren {
  const char* caracteres;
  bool f1 = false;
};
void tecla_extendida(int codigo);
bool tecla_del_panel(char c);

void descartar_tecla_de_cierre(uint32_t ventanas_antes, Reabren reabren) {
  if (DIBUS::ventanas_abiertas() == ventanas_antes || !gfx::KEYPRESSED()) return;
  const char c = gfx::READKEY();
  if (c == tecla::EXTENDIDA) {
    if (!gfx::KEYPRESSED()) return;
    const int codigo = static_cast<unsigned char>(gfx::READKEY());
    if (!(reabren.f1 && codigo == tecla::F1)) tecla_extendida(codigo);
    return;
  }
  if (std::string_view(reabren.caracteres).find(c) != std::string_view::npos) return;
  if (!tecla_del_panel(c)) CONTROLES->ACTUARONKEY(c);
}

// Enter or Space: the focused button is pressed and released as by the mouse.
void pulsar_foco() {
  TCTRLBOTON* b = como_boton(foco.control);
  if (b == nullptr || como_variable(b) != nullptr || b->APRETADO) return;
  const uint32_t ventanas = DIBUS::ventanas_abiertas();
  b->ACTUARONMOUSE(BOTONIZQABAJO);
  b->ACTUARONMOUSE(BOTONIZQARRIBA);
  descartar_tecla_de_cierre(ventanas, {"\r "});
}

// The variable control that Left and Right step: the focused one, or the first from the
// top when no control has the focus.
TCTRLBOTONVAR* variable_de_flechas() {
  if (foco.control != nullptr) return como_variable(foco.control);
  for (PCTRL c : recorrido()) {
    if (TCTRLBOTONVAR* v = como_variable(c)) return v;
  }
  return nullptr;
}

void pasar(TCTRLBOTONVAR* v, bool arriba) {
  if (arriba) {
    v->INCREMENTAR();
  } else {
    v->DECREMENTAR();
  }
}

void pasar_foco(int codigo) {
  TCTRLBOTONVAR* v = variable_de_flechas();
  if (v == nullptr) return;
  pasar(v, codigo == tecla::FLECHA_DERECHA);
  tecla_mantenida = TeclaMantenida{codigo, v, reloj_ms(), 0};
}

// The held arrow key repeats its step on the panel's clock (the kit drops the system's
// own key repeat), until it comes up.
void repetir_tecla() {
  TeclaMantenida& m = tecla_mantenida;
  if (m.codigo == 0) return;
  if (!gfx::key_held(m.codigo)) {
    m = TeclaMantenida{};
    return;
  }
  const int64_t t = reloj_ms() - m.desde;
  if (t < RETARDO_REPETICION + PERIODO_REPETICION * m.repeticiones) return;
  const auto debidas = static_cast<int32_t>((t - RETARDO_REPETICION) / PERIODO_REPETICION) + 1;
  m.repeticiones = std::max(m.repeticiones + 1, debidas);
  pasar(m.control, m.codigo == tecla::FLECHA_DERECHA);
}

// A window opened from the keyboard: the key that closes it is not passed on.
void ventana_por_teclado(TPROC abrir, Reabren reabren) {
  const uint32_t ventanas = DIBUS::ventanas_abiertas();
  abrir();
  descartar_tecla_de_cierre(ventanas, reabren);
}

void tecla_extendida(int codigo) {
  switch (codigo) {
    case tecla::FLECHA_ABAJO: mover_foco(+1); break;
    case tecla::FLECHA_ARRIBA:
    case tecla::SHIFT_TAB: mover_foco(-1); break;
    case tecla::FLECHA_DERECHA:
    case tecla::FLECHA_IZQUIERDA: pasar_foco(codigo); break;
    case tecla::F1: ventana_por_teclado(AYUDA, {"?", true}); break;
    default: break;  // other arrow and function keys do nothing
  }
}

// A character the panel takes for itself; false for one meant for the controls.
bool tecla_del_panel(char c) {
  switch (c) {
    case tecla::TAB: mover_foco(+1); return true;
    case tecla::ESPACIO:
      if (UN_BARRIDO != nullptr) {
        UN_BARRIDO();
        return true;
      }
      pulsar_foco();
      return true;
    case tecla::ENTER: pulsar_foco(); return true;
    case 'R':
    case 'r':
      if (REFERENCIA == nullptr) return false;
      REFERENCIA();
      return true;
    case 'M':
    case 'm':
      if (MEDIDAS == nullptr) return false;
      ventana_por_teclado(MEDIDAS, {"Mm"});
      return true;
    case tecla::ESC: quitar_foco(); return true;
    case 'P':
    case 'p': PPAUSA(); return true;
    case 'S':
    case 's':
      if (ESTABILIZAR != nullptr) ESTABILIZAR();
      return true;
    case tecla::AYUDA: ventana_por_teclado(AYUDA, {"?", true}); return true;
    case 'C':
    case 'c': cursor::conmutar(); return true;  // the scope's measuring cursor
    case 'T':
    case 't':
      if (MOSTRAR_TEORIA == nullptr) return false;
      ventana_por_teclado(MOSTRAR_TEORIA, {"Tt"});
      return true;
    default: return false;
  }
}

// One character of the poll: the panel's own keys act, the others go to the controls.
// Every control's ACTUARONKEY runs on every poll all the same (it refreshes the
// controls whose limits follow variables).
void atender_teclado() {
  if (!gfx::KEYPRESSED()) {
    CONTROLES->ACTUARONKEY(SIN_TECLA);
    return;
  }
  cursor::ocultar();  // a key may open a window over the frames: the scope's cursor goes first
  const char c = gfx::READKEY();
  if (extendida_pendiente) {
    extendida_pendiente = false;
    CONTROLES->ACTUARONKEY(SIN_TECLA);
    tecla_extendida(static_cast<unsigned char>(c));
  } else if (c == tecla::EXTENDIDA) {
    extendida_pendiente = true;
    CONTROLES->ACTUARONKEY(SIN_TECLA);
  } else if (tecla_del_panel(c)) {
    CONTROLES->ACTUARONKEY(SIN_TECLA);
  } else {
    CONTROLES->ACTUARONKEY(c);
  }
}

}  // namespace

PCTRL control_con_foco() { return foco.control; }

// ---------------------------------------------------------------- [run hooks]
namespace {
void acomodar(PCTRL P);
}  // namespace

void INSERT(PCTRL P) {
  if (CONTROLES == nullptr) CONTROLES = new TCONTROLES();
  CONTROLES->agregar(P);
  acomodar(P);
}

void INSERTDISPLAY(PCTRL P) {
  if (DISPLAYS == nullptr) DISPLAYS = new TCONTROLES();
  DISPLAYS->agregar(P);
  acomodar(P);
}

namespace {

// " PAUSA" stays pressed while the pause is on.
class BotonPausa final : public TCTRLBOTON {
 public:
  using TCTRLBOTON::TCTRLBOTON;
  void PAINT() override {
    RATON::PUNTERO_OFF();
    if (APRETADO || PAUSA) {
      DIBUS::INSIGNIA_ON(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
    } else {
      DIBUS::INSIGNIA(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
    }
    RATON::PUNTERO_ON();
  }
};
BotonPausa* boton_pausa = nullptr;  // owned by CONTROLES
TCTRLBOTON* boton_salir = nullptr;  // owned by CONTROLES

// ---------------------------------------------------------------- [layout]
// " PAUSA" and " SALIR" stand 100 pixels above the bottom, the caption below them, as laid
// out for 600 lines. A row that reaches down to them (a short canvas) presses the three
// down to the panel's bottom frame; a row that reaches even there leaves the panel unfit.
struct Disposicion {
  bool lista = false;     // INIT's own buttons are in: rows count from here on
  bool compacta = false;  // the buttons and caption pressed down
  int32_t fondo = 0;      // lowest edge drawn by a row
  int32_t renglon = -1;   // the row that reaches lowest
};
Disposicion disposicion;

constexpr int32_t ALTO_BOTON = 12;  // " PAUSA" and " SALIR"
constexpr int32_t HOLGURA = 2;      // blank lines between a row and the buttons

int32_t alto_cartel() {
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  estilo_panel();
  const int32_t h = gfx::TEXTHEIGHT("H");
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  return h;
}

// Bottom line of the caption's text, and top of the buttons, in each layout.
int32_t pie_cartel(bool compacta) { return compacta ? gfx::GETMAXY() - 12 : gfx::GETMAXY() - alto_cartel() - 33; }
int32_t y_botones(bool compacta) {
  return compacta ? pie_cartel(true) - alto_cartel() - 2 - ALTO_BOTON : gfx::GETMAXY() - 100;
}

// Lowest line a control of the rows draws; -1 for buttons placed by coordinates.
int32_t fondo_de(PCTRL c) {
  const int32_t y0 = y_renglon(c->RENGLON);
  if (dynamic_cast<TCTRLVERTEXTO*>(c) != nullptr) return y0 + ALTO_TEXTO_DEL_PANEL;
  if (dynamic_cast<TCTRLVER2VAR*>(c) != nullptr) return y0 + 41;
  if (dynamic_cast<TCTRLBOTONVAR*>(c) != nullptr) return y0 + 33;
  if (auto* b = dynamic_cast<TCTRLBOTONPROC*>(c)) return b->YY2;
  return -1;
}

void poner_botones(bool compacta) {
  const int32_t y = y_botones(compacta);
  for (TCTRLBOTON* b : {static_cast<TCTRLBOTON*>(boton_pausa), boton_salir}) {
    if (b == nullptr) continue;
    b->YY1 = y;
    b->YY2 = y + ALTO_BOTON;
    b->PAINT();
  }
}

void acomodar(PCTRL P) {
  if (!disposicion.lista || P == nullptr) return;
  const int32_t f = fondo_de(P);
  if (f < 0) return;
  if (f > disposicion.fondo) {
    disposicion.fondo = f;
    disposicion.renglon = P->RENGLON;
  }
  if (disposicion.compacta || f + HOLGURA < y_botones(false)) return;
  // The buttons and the caption leave their place (blue again) for the bottom frame; the
  // control that reached them is drawn whole again.
  const int mx = gfx::GETMAXX();
  relleno(1);
  gfx::BAR(mx - 143, y_botones(false), mx - 15, y_botones(false) + ALTO_BOTON);
  gfx::BAR(mx - 143, pie_cartel(false) - alto_cartel(), mx - 15, pie_cartel(false));
  disposicion.compacta = true;
  poner_botones(true);
  WRITECARTEL();
  P->REDIBUJAR();
}

}  // namespace

const std::string& TEXTO_DE_ESPERA() {
  static const std::string texto = "Espera un cambio";
  return texto;
}

void AVISO_DE_ESPERA(bool mostrar) {
  if (CONTROLES == nullptr) return;
  const gfx::SavedSettings guardado;
  gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  estilo_panel();
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::TOPTEXT);
  const int mx = gfx::GETMAXX();
  const int h = gfx::TEXTHEIGHT("H");
  // Between the buttons and the caption; pressed down, in the caption's place for a while.
  const int y1 = disposicion.compacta ? pie_cartel(true) - h : y_botones(false) + ALTO_BOTON + 4;
  relleno(1);
  gfx::BAR(mx - 143, y1, mx - 15, y1 + h);
  if (mostrar) {
    gfx::SETCOLOR(15);
    gfx::OUTTEXTXY(mx - 79, y1, TEXTO_DE_ESPERA());
  } else if (disposicion.compacta) {
    WRITECARTEL();
  }
}

bool PANEL_CABE() { return disposicion.fondo + HOLGURA < y_botones(true); }

int32_t ALTO_NECESARIO() {
  // The lowest row, the gap, the buttons and the caption pressed down, and the frame.
  return disposicion.fondo + HOLGURA + 1 + (gfx::GETMAXY() - y_botones(true)) + 1;
}

int32_t RENGLON_MAS_BAJO() { return disposicion.renglon; }

void PPAUSA() {
  gfx::SOUND(1000, 40);
  PAUSA = !PAUSA;
  if (boton_pausa != nullptr) boton_pausa->PAINT();
}

void SALIR() {
  if (saliendo_ahora) return;
  saliendo_ahora = true;
  if (fin_del_panel != nullptr) fin_del_panel();
}

bool saliendo() { return saliendo_ahora; }

std::vector<std::string> lineas_de_ayuda() {
  // Two columns: the key or the mouse action, then what it does.
  const auto fila = [](const std::string& tecla, const std::string& accion) {
    return "  " + tecla + std::string(static_cast<size_t>(std::max<int>(1, 25 - static_cast<int>(tecla.size()))), ' ') +
           accion;
  };
  return {
      "Rat\xA2n",
      fila("<< o >>", "baja o sube el valor; mantenido, repite"),
      fila("logo", "cr\x82" "ditos"),
      fila("PAUSA", "detiene el barrido / lo reanuda"),
      fila("SALIR, cerrar ventana", "vuelve al lanzador"),
      fila("clic en un marco", "con el cursor: fija A, luego B"),
      "Teclado",
      fila("Tab, flecha abajo", "foco al control siguiente"),
      fila("May\xA3s+Tab, flecha arriba", "foco al control anterior"),
      fila("flecha der. / izq.", "sube / baja el valor (sin foco: el primero);"),
      fila("", "mantenida, repite"),
      fila("Enter", "pulsa el bot\xA2n con foco"),
      fila("Espacio", "un barrido completo y se detiene"),
      fila("", "(otra vez: uno m\xA0s; P sigue)"),
      fila("P", "pausa / sigue"),
      fila("R", "guarda el barrido como referencia / la borra"),
      fila("M", "medidas del barrido en el marco del rat\xA2n"),
      fila("", "(media, eficaz, THD, u); otra M: todos"),
      fila("C", "cursor de medida en el osciloscopio"),
      fila("S", "r\x82gimen permanente al instante"),
      fila("T", "teor\xA1" "a junto a lo medido"),
      fila("Esc", "oculta el foco"),
      fila("F1 o ?", "esta ayuda"),
      fila("F5 / F6", "barrido m\xA0s lento / m\xA0s r\xA0pido"),
      fila("F11", "pantalla completa / ventana"),
      fila("F12", "guarda la pantalla en"),
      fila("", gfx::screenshot_folder()),
      "Pantallas",
      fila("\"Espera un cambio\"", "la pantalla queda quieta hasta que"),
      fila("", "cambie un control (no est\xA0 detenida)"),
      fila("nota", "se cierra con una tecla o el bot\xA2n derecho"),
      "Una tecla o un bot\xA2n del rat\xA2n cierra esta ventana.",
  };
}

void AYUDA() {
  gfx::SOUND(1000, 40);
  DIBUS::PONER_VENTANA_AYUDA(lineas_de_ayuda());
}

void CREDITOS() {
  gfx::SOUND(1000, 40);
  DIBUS::PONER_VENTANA_CREDITOS();
}

const std::string& texto_cartel() {
  static const std::string texto = "Grupo TELVIX";
  return texto;
}

void WRITECARTEL() {
  const std::string& texto = texto_cartel();
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  estilo_panel();
  // Bottom-aligned: the text fills the rectangle cleared for it.
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  escribir_en_limpio(gfx::GETMAXX() - gfx::TEXTWIDTH(texto) - 44, pie_cartel(disposicion.compacta), texto, COLORTEXTO);
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
}

void INIT() {
  traxp::INICIEGR();
  const int mx = gfx::GETMAXX();
  const int my = gfx::GETMAXY();
  DIBUS::DIBUJO_CONTROL_BOTONERA(mx, my);
  RATON::INICIALIZAR_RATON();
  // A second INIT (a new run in the same process) starts from empty panels.
  delete CONTROLES;
  delete DISPLAYS;
  CONTROLES = new TCONTROLES();
  DISPLAYS = new TCONTROLES();
  foco = Foco();
  extendida_pendiente = false;
  tecla_mantenida = TeclaMantenida{};
  saliendo_ahora = false;
  fin_del_panel = filusr::FIN;
  cursor::reiniciar();
  // Wrapping the panel's own hooks would make them call themselves.
  if (filusr::PESCA != UCNTRLPESCA) {
    USRPESCA = filusr::PESCA;
    filusr::PESCA = UCNTRLPESCA;
  }
  if (filusr::INICIO != UCNTRLINICIO) {
    USRINICIO = filusr::INICIO;
    filusr::INICIO = UCNTRLINICIO;
  }
  disposicion = Disposicion{};
  INSERT(TCTRLBOTON::INIT(mx - 138, 14, mx - 18, 56, "", CREDITOS));
  boton_pausa = new BotonPausa(mx - 138, my - 100, mx - 78, my - 88, " PAUSA", PPAUSA);
  INSERT(boton_pausa);
  boton_salir = TCTRLBOTON::INIT(mx - 69, my - 100, mx - 15, my - 88, " SALIR", SALIR);
  INSERT(boton_salir);
  disposicion.lista = true;
}

void REINICIAR() {
  delete CONTROLES;
  delete DISPLAYS;
  CONTROLES = nullptr;
  DISPLAYS = nullptr;
  boton_pausa = nullptr;
  boton_salir = nullptr;
  disposicion = Disposicion{};
  USRINICIO = nullptr;
  USRPESCA = nullptr;
  INTERLINEADO = 2.0;
  COLORTEXTO = 14;
  XX = YY = 100;
  IZQUIERDA = CENTRO = DERECHA = false;
  TICSVISUALIZACION = 50;
  CONTADOR = 0;
  PAUSA = false;
  foco = Foco();
  extendida_pendiente = false;
  tecla_mantenida = TeclaMantenida{};
  saliendo_ahora = false;
  fin_del_panel = nullptr;
}

void UCNTRLINICIO() {
  if (USRINICIO != nullptr) USRINICIO();
  if (CONTROLES != nullptr) CONTROLES->PINTAR();
  if (DISPLAYS != nullptr) DISPLAYS->PINTAR();
}

void REPINTAR() {
  const gfx::SavedSettings guardado;
  foco.visible = false;  // its saved edges belong to the picture that is gone
  cursor::pantalla_nueva();  // and so does what the scope's cursor had saved
  gfx::CLEARDEVICE();
  DIBUS::DIBUJO_CONTROL_BOTONERA(gfx::GETMAXX(), gfx::GETMAXY());
  for (TCONTROLES* panel : {CONTROLES, DISPLAYS}) {
    if (panel == nullptr) continue;
    for (size_t i = 0; i < panel->LISTA.size(); ++i) panel->LISTA[i]->REDIBUJAR();
  }
  UCNTRLINICIO();
  mostrar_foco();
}

void UCNTRLPESCA() {
  RATON::PUNTERO_ON();
  if (USRPESCA != nullptr) USRPESCA();
  SONDEAR(false);
}

void SONDEAR(bool en_pausa) {
  if (CONTROLES == nullptr || DISPLAYS == nullptr) return;  // no panel before INIT
  PAUSA = en_pausa;
  if (en_pausa && boton_pausa != nullptr) boton_pausa->PAINT();
  bool hubo_pausa = false;
  do {
    if (gfx::take_repaint()) REPINTAR();
    // Read-outs refresh at the TICSVISUALIZACION-th poll, then every TICSVISUALIZACION + 1.
    CONTADOR = CONTADOR + 1;
    if (CONTADOR > TICSVISUALIZACION) CONTADOR = 0;
    if (CONTADOR == TICSVISUALIZACION) DISPLAYS->ACTUARONKEY(SIN_TECLA);

    // The window's close button leaves as " SALIR" does.
    if (gfx::close_requested()) SALIR();

    atender_teclado();
    repetir_tecla();

    // Events come from changes of the sampled state: at most one movement, one left and
    // one right button event per poll, in that order.
    uint16_t x = 0, y = 0;
    bool izq = false, cnt = false, der = false;
    RATON::LEER_RATON(x, y, izq, cnt, der);
    if (izq != IZQUIERDA || der != DERECHA) cursor::ocultar();  // so may a click
    if (x != XX || y != YY) CONTROLES->ACTUARONMOUSE(x, y, MOVIMIENTO);
    if (izq != IZQUIERDA) CONTROLES->ACTUARONMOUSE(x, y, izq ? BOTONIZQABAJO : BOTONIZQARRIBA);
    if (der != DERECHA) CONTROLES->ACTUARONMOUSE(x, y, der ? BOTONDERABAJO : BOTONDERARRIBA);
    XX = x;
    YY = y;
    IZQUIERDA = izq;
    CENTRO = cnt;
    DERECHA = der;
    if (TCTRLBOTONVAR* v = como_variable(CONTROLES->PACTIVO)) v->REPETIR();
    // The scope's cursor takes in what was drawn under it and follows the pointer.
    cursor::raton(x, y, izq, PAUSA);
    cursor::mostrar();

    if (saliendo_ahora) PAUSA = false;  // nothing holds a run that is being left
    if (PAUSA) {
      hubo_pausa = true;
      RATON::RANGO_FILA(7, 465);
      RATON::RANGO_COLUMNA(5, 625);
      // The paused loop only waits for the user: 10 ms between polls answers at once to
      // the eye and leaves the processor free.
      gfx::DELAY(10);
    }
  } while (PAUSA);
  if (hubo_pausa) {
    RATON::RANGO_FILA(7, 465);
    RATON::RANGO_COLUMNA(490, 625);
  }
}

}  // namespace ucntrl
