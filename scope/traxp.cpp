// traxp - the multi-channel oscilloscope plotter on the graphics kit.
//
// Sections: [state] [pixels] [window] [layout] [drawing] [texts]
#include "scope/traxp.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/horrores.h"
#include "gfx/graph.h"
#include "scope/trazado.h"

namespace traxp {

// ---------------------------------------------------------------- [state]
std::array<CUADRO, NCANALESMAX + 1> CANAL{};

int32_t ACTIVO = 0;
int32_t GRIDX = 10;
int32_t GRIDY = 8;
int32_t QUITA = 12;
bool ESTADO = false;
double ERF = 0.0;
int32_t COLORAUXILIAR = AZUL;
int32_t COLORDEFFONDO = GRISCLARO;
int32_t COLORDEFTRAZO = AZUL;
double T = 0.0;
double TINICIAL = 0.0;
double TFINAL = 100.0;
int32_t XPUNTO = 0;
int32_t YPUNTO = 0;

double& TRAXP_T = T;
double& TRAXP_TINICIAL = TINICIAL;
double& TRAXP_TFINAL = TFINAL;
int32_t& TRAXP_GRIDX = GRIDX;
int32_t& TRAXP_GRIDY = GRIDY;

ObservadorTrazo OBSERVADOR_TRAZO = nullptr;
ObservadorBorrado OBSERVADOR_BORRADO = nullptr;

namespace {

constexpr size_t max_text = 255;

// ---------------------------------------------------------------- [pixels]
// Pixel coordinates handed to the kit stay within this range: a value far outside the
// frame (a scale error, a diverging signal) is still drawn toward the edge it heads for
// and clipped there, without overflowing the integer arithmetic of the kit.
constexpr double pixel_limit = 30000.0;

// Truncates toward zero after clamping to the safe range; v must not be NaN.
int32_t to_pixel(double v) {
  if (v > pixel_limit) return static_cast<int32_t>(pixel_limit);
  if (v < -pixel_limit) return static_cast<int32_t>(-pixel_limit);
  return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------- [window]
// Runs when the process ends, however it ends (a normal exit or a fatal error), so that
// the window is always closed.
void ALFINAL() { TERMINEGR(); }

bool exit_hook_installed = false;

// Texts longer than the program's strings could hold are cut.
std::string cut(const std::string& s) { return s.size() > max_text ? s.substr(0, max_text) : s; }

}  // namespace

void INICIEGR() {
  if (ESTADO) return;
  int driver = gfx::D4BIT;
  int mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
  if (gfx::GRAPHRESULT() != gfx::GROK) std::exit(1);  // the kit has said why
  // The hook goes in after the kit is up: exit handlers run in the reverse order of their
  // registration, interleaved with the destructors of static objects, so everything the
  // kit built while opening is still alive when the hook closes the window.
  if (!exit_hook_installed) {
    exit_hook_installed = true;
    std::atexit(ALFINAL);
  }
  horrores::set_close_graphics(TERMINEGR);
  int xasp = 1;
  int yasp = 1;
  gfx::GETASPECTRATIO(xasp, yasp);
  ERF = static_cast<double>(xasp) / static_cast<double>(yasp);
  gfx::SETBKCOLOR(COLORDEFFONDO);
  gfx::SETCOLOR(COLORDEFTRAZO);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  ESTADO = true;
  gfx::SETWRITEMODE(gfx::COPYPUT);
  gfx::CLEARDEVICE();
}

void TERMINEGR() {
  if (!ESTADO) return;
  gfx::CLOSEGRAPH();
  ESTADO = false;
  horrores::set_close_graphics(nullptr);
}

// ---------------------------------------------------------------- [layout]
void SUBPLOT(int32_t KX, int32_t KY) {
  int32_t nc = 0;
  for (int32_t i = 1; i <= KX; ++i) {
    for (int32_t j = 1; j <= KY; ++j) {
      ACTIVO = nc;
      DEFINACANAL(KX, i, KY, j, TINICIAL, (TFINAL - TINICIAL) / GRIDX, 0.0, 1.0, COLORDEFTRAZO);
      BORRECANAL(nc, COLORDEFFONDO);
      BORDE();
      ++nc;
    }
  }
}

// The frames fill a square of H by H pixels at the left of the screen (H = GETMAXY); the
// rest of the width belongs to the control panel. Each frame keeps 4 QUITA at the left
// for the Y label and at the top for the title, 2 QUITA at the bottom for the X label.
void DEFINACANAL(int32_t DH, int32_t PH, int32_t DV, int32_t PV, double X0, double DX,
                 double Y0, double DY, int TINTA) {
  CUADRO& c = CANAL[ACTIVO];
  const int32_t h_screen = gfx::GETMAXY();
  const int32_t w = h_screen / DH;
  c.XFP2 = w * PH;
  c.XFP1 = c.XFP2 - w;
  c.XP1 = c.XFP1 + 4 * QUITA;
  c.XP2 = c.XFP2;
  const int32_t h = h_screen / DV;
  c.YFP2 = h * PV;
  c.YFP1 = c.YFP2 - h;
  c.YP1 = c.YFP1 + 4 * QUITA;
  c.YP2 = c.YFP2 - 2 * QUITA;
  c.X1 = X0;
  c.X2 = X0 + GRIDX * DX;
  c.Y1 = Y0;
  c.Y2 = Y0 + GRIDY * DY;
  c.COLOR = static_cast<uint16_t>(TINTA);
  c.FONDO = static_cast<uint16_t>(COLORDEFFONDO);
}

void SUPERPONGA(int32_t C1, int32_t C2) { CANAL[C1] = CANAL[C2]; }

void DEFINAY(int32_t C, double Y0, double DY) {
  ACTIVO = C;
  CANAL[C].Y1 = Y0;
  CANAL[C].Y2 = Y0 + GRIDY * DY;
}

void DEFINAX(int32_t C, double X0, double DX) {
  ACTIVO = C;
  CANAL[C].X1 = X0;
  CANAL[C].X2 = X0 + GRIDX * DX;
}

void DEFINACOLOR(int32_t C, int COLOR) { CANAL[C].COLOR = static_cast<uint16_t>(COLOR); }

void ACTIVECANAL(int32_t K) { ACTIVO = K; }

// ---------------------------------------------------------------- [drawing]
void TRAZO(int32_t N, double Y) {
  if (OBSERVADOR_TRAZO != nullptr) OBSERVADOR_TRAZO(N, T, Y);
  trazado::punto(N, T, Y, !CANAL[N].INICIALIZADO);
  TRAZOXY(N, T, Y);
}

void TRAZOXY(int32_t N, double X, double Y) {
  ACTIVO = N;
  CUADRO& c = CANAL[N];
  const double fx = (X - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1);
  const double fy = (c.Y2 - Y) * (c.YP2 - c.YP1) / (c.Y2 - c.Y1);
  if (std::isnan(fx) || std::isnan(fy)) return;
  const int32_t xp = to_pixel(fx);
  const int32_t yp = to_pixel(fy);

  gfx::ViewPortType saved;
  gfx::GETVIEWSETTINGS(saved);
  gfx::SETVIEWPORT(c.XP1, c.YP1, c.XP2, c.YP2, true);
  if (!c.INICIALIZADO) {
    c.XP = xp;
    c.YP = yp;
    c.INICIALIZADO = true;
  }
  gfx::SETCOLOR(c.COLOR);
  gfx::LINE(c.XP, c.YP, xp, yp);
  YPUNTO = c.YP;
  c.XP = xp;
  c.YP = yp;
  XPUNTO = xp;
  gfx::SETVIEWPORT(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
}

void DESLIGUE(int32_t N) {
  ACTIVO = N;
  CANAL[N].INICIALIZADO = false;
}

void BORRECANAL(int32_t KANAL, int COLORFONDO) {
  if (OBSERVADOR_BORRADO != nullptr) OBSERVADOR_BORRADO(KANAL);
  trazado::borrado(KANAL);
  ACTIVO = KANAL;
  const CUADRO& c = CANAL[KANAL];
  // Colour 0 stands for the background, as in the classic kit: the frame goes back to the
  // colour it was laid out with, and traces drawn in black stay visible on it.
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, COLORFONDO == NEGRO ? c.FONDO : COLORFONDO);
  gfx::BAR(c.XP1, c.YP1, c.XP2, c.YP2);
}

void BORDE() {
  const CUADRO& c = CANAL[ACTIVO];
  gfx::SETCOLOR(COLORAUXILIAR);
  gfx::RECTANGLE(c.XP1, c.YP1, c.XP2, c.YP2);
}

namespace {

constexpr uint16_t grid_pattern = 0x2222;

void grid_lines(bool vertical) {
  const CUADRO& c = CANAL[ACTIVO];
  gfx::SETCOLOR(COLORAUXILIAR);
  if (vertical) {
    const double dx = static_cast<double>(c.XP2 - c.XP1) / GRIDX;
    for (int32_t k = 1; k <= GRIDX - 1; ++k) {
      const int x = c.XP1 + static_cast<int>(k * dx);
      LIN(x, c.YP1, x, c.YP2, grid_pattern, 1);
    }
  }
  const double dy = static_cast<double>(c.YP2 - c.YP1) / GRIDY;
  for (int32_t k = 1; k <= GRIDY - 1; ++k) {
    const int y = c.YP1 + static_cast<int>(k * dy);
    LIN(c.XP1, y, c.XP2, y, grid_pattern, 1);
  }
}

}  // namespace

void GRID() { grid_lines(true); }

void GRIDHORIZONTAL() { grid_lines(false); }

void LINEA0() {
  const CUADRO& c = CANAL[ACTIVO];
  const double y0 = c.YP1 + (c.YP2 - c.YP1) * c.Y2 / (c.Y2 - c.Y1);
  // Written so that a NaN level (an empty window) also draws nothing.
  if (!(y0 >= c.YP1 && y0 <= c.YP2)) return;
  const int y = static_cast<int>(y0);
  const double step = (c.XP2 - c.XP1) / 50.0;
  for (int k = 1; k <= 49; ++k) {
    const int x = static_cast<int>(c.XP1 + k * step);
    gfx::LINE(x, y + 2, x, y - 2);
  }
}

void LIN(int X1, int Y1, int X2, int Y2, uint16_t PATTERN, int GRUESO) {
  gfx::LineSettingsType saved;
  gfx::GETLINESETTINGS(saved);
  gfx::SETLINESTYLE(gfx::USERBITLN, PATTERN, GRUESO);
  gfx::LINE(X1, Y1, X2, Y2);
  gfx::SETLINESTYLE(saved.linestyle, saved.upattern, saved.thickness);
}

int32_t PUNTOX() { return XPUNTO; }

int32_t PUNTOY() { return YPUNTO; }

void INICIECANALES() {
  for (CUADRO& c : CANAL) {
    c.INICIALIZADO = false;
    c.HOLDSTATUS = false;
  }
  trazado::vaciar();
}

bool CHANELHOLDSTATUS(int32_t KANAL) { return CANAL[KANAL].HOLDSTATUS; }

// ---------------------------------------------------------------- [texts]
namespace {
std::array<std::string, NCANALESMAX + 1> titulos;  // what TITULO_DE reports
}  // namespace

const std::string& TITULO_DE(int32_t C) {
  static const std::string ninguno;
  return C >= 0 && C <= NCANALESMAX ? titulos[static_cast<size_t>(C)] : ninguno;
}

void TITULO(const std::string& X) {
  if (ACTIVO >= 0 && ACTIVO <= NCANALESMAX) titulos[static_cast<size_t>(ACTIVO)] = X;
  const CUADRO& c = CANAL[ACTIVO];
  gfx::TextSettingsType saved;
  gfx::GETTEXTSETTINGS(saved);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  gfx::OUTTEXTXY(c.XP1 + 2, c.YP1 - 2, cut(X));
  gfx::SETTEXTJUSTIFY(saved.horiz, saved.vert);
}

void XLABEL(const std::string& X) {
  const CUADRO& c = CANAL[ACTIVO];
  gfx::TextSettingsType saved;
  gfx::GETTEXTSETTINGS(saved);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::TOPTEXT);
  gfx::OUTTEXTXY(c.XP1 + 2, c.YP2 + 2, cut(X));
  gfx::SETTEXTJUSTIFY(saved.horiz, saved.vert);
}

void YLABEL(const std::string& X) {
  const CUADRO& c = CANAL[ACTIVO];
  gfx::TextSettingsType saved;
  gfx::GETTEXTSETTINGS(saved);
  gfx::SETTEXTSTYLE(saved.font, gfx::VERTDIR, saved.charsize);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  gfx::OUTTEXTXY(c.XP1 - 2, c.YP2 - 2, cut(X));
  gfx::SETTEXTSTYLE(saved.font, saved.direction, saved.charsize);
  gfx::SETTEXTJUSTIFY(saved.horiz, saved.vert);
}

}  // namespace traxp
