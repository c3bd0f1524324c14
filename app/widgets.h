// widgets - the small widget layer of the launcher, drawn with the graphics kit: a form
// with push buttons and static texts, mouse hover and press, keyboard focus in tab order
// (Tab / Shift+Tab move it, Enter or Space press the focused button), a message loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace widgets {

struct Boton {
  std::string nombre;   // "bt_zarvel31"
  std::string leyenda;  // UTF-8 caption
  int x, y, ancho, alto;
  std::function<void()> click;
};

struct Texto {
  std::string nombre;
  std::string leyenda;  // UTF-8
  int x, y, ancho, alto;
  bool titulo = false;  // bold Arial 27 px on the highlight colour
};

class Formulario {
 public:
  Formulario(std::string leyenda, int ancho, int alto);

  void agregar(Boton b) { botones_.push_back(std::move(b)); }
  void agregar(Texto t) { textos_.push_back(std::move(t)); }
  // Keyboard focus order, by control name; controls not named keep their insertion order after.
  void orden_de_tabulacion(const std::vector<std::string>& nombres);

  // Opens the window and runs the message loop until the window is closed (returns 0). A
  // click handler that used the kit's window for something else (a simulation) gets the
  // form's window back, as it was, when it returns.
  int ejecutar();

  // For tests: one pass of the message loop (input, then drawing) without waiting.
  void abrir();
  bool paso();  // false once the window was asked to close
  int foco() const { return foco_; }
  const std::vector<Boton>& botones() const { return botones_; }
  void dibujar();

 private:
  int boton_en(int x, int y) const;
  void teclado();
  void raton();
  void pulsar(int indice);
  void mover_foco(int delta);
  void dibujar_boton(int indice);

  std::string leyenda_;
  int ancho_, alto_;
  std::vector<Boton> botones_;
  std::vector<Texto> textos_;
  std::vector<int> orden_;  // indices of buttons in tab order
  int foco_ = 0;            // position in orden_
  int encima_ = -1;         // button under the pointer
  int apretado_ = -1;       // button pressed with the mouse
  int botones_antes_ = 0;
  bool teclado_usado_ = false;  // the focus is shown once the keyboard was used
  bool sucio_ = true;
};

}  // namespace widgets
