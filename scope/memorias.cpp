// memorias - the waveform memory: sampling by interpolation, harmonic analysis, storage.
#include "scope/memorias.h"

#include "compat/compat.h"
#include <cstring>

#include "engine/horrores.h"
#include "mat/wrfftf01.h"
#include "mat/wrffti01.h"
#include "mat/xmatdefs.h"

namespace memorias {

namespace {

// Little-endian bytes whatever the host order: the layout is part of the stream format.
void poner(std::ostream& S, uint64_t bits, int bytes) {
  char buf[8];
  for (int b = 0; b < bytes; ++b) buf[b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
  S.write(buf, bytes);
}

void poner_real(std::ostream& S, double x) { poner(S, compat::bit_cast<uint64_t>(x), 8); }

// The buffer starts at zero, so bytes that a short read does not deliver count as 0; only the
// stream's state tells that it happened.
double leer_real(std::istream& S) {
  unsigned char buf[8] = {};
  S.read(reinterpret_cast<char*>(buf), 8);
  uint64_t bits = 0;
  for (int b = 7; b >= 0; --b) bits = (bits << 8) | buf[b];
  return compat::bit_cast<double>(bits);
}

int32_t memorias_creadas = 0;
std::vector<Espectro> espectros;

// The pointer goes into the vector's own storage, so it holds only until the next push_back or
// clear.
Espectro* espectro_de(int32_t numero) {
  for (Espectro& e : espectros) {
    if (e.numero == numero) return &e;
  }
  return nullptr;
}

}  // namespace

bool GUARDAR_ESPECTROS = false;

const std::vector<Espectro>& ESPECTROS() { return espectros; }

void OLVIDAR_ESPECTROS() {
  espectros.clear();
  memorias_creadas = 0;
}

void CANAL_DEL_ESPECTRO(const TMEMORIA& M, int32_t CANAL) {
  // The entry is made by FFT while GUARDAR_ESPECTROS is on; without one the channel is dropped
  // silently. Later FFTs of the same memory leave canal as set here.
  if (Espectro* e = espectro_de(M.NUMERO)) e->canal = CANAL;
}

TMEMORIA::TMEMORIA(double PERIODODEMUESTREO, int32_t NDATOS, double T1, double X1)
    : TVECTR(NDATOS),
      T0(T1),
      X0(X1),
      DT(PERIODODEMUESTREO),
      TS(T1 + PERIODODEMUESTREO),
      IS_(NDATOS == 1 ? 1 : 2),
      LONGBARRIDO(NDATOS * PERIODODEMUESTREO),
      NUMERO(++memorias_creadas) {
  CEROS();
  if (N >= 1) PV[1] = X1;
}

void TMEMORIA::FREE() {
  // The object deletes itself, so it must come from new (as in CREATE_INIT) and must not be
  // touched after this call.
  if (SF_INICIALIZADA) SF_DONE();
  delete this;
}

void TMEMORIA::TIC(double T, double X) {
  if (TS > T) {
    // No sample due: the anchor follows the signal.
    T0 = T;
    X0 = X;
    return;
  }
  if (N < 1) return;
  // One long step can owe several samples. With DT = 1, anchor (0, 0) and TS = 1, TIC(2.5, 5)
  // stores 2 at time 1 and 4 at time 2, then stops with TS = 3. The loop ends only because DT > 0.
  while (TS <= T) {
    const double span = T - T0;
    const double xs = xmatdefs::ESCERO(span) ? X0 : X0 + (X - X0) / span * (TS - T0);
    PV[IS_] = xs;
    // The anchor moves to the sample just taken.
    X0 = xs;
    T0 = TS;
    TS += DT;
    IS_ = IS_ >= N ? 1 : IS_ + 1;
  }
}

void TMEMORIA::FFT() {
  if (N < 1) return;
  if (!SF_INICIALIZADA) SF_INIT();
  // The plan is shared, so a memory of another length may have replaced it since the last call.
  wRFFTI01::INIT(N);
  // The ring is passed from element 1 wherever IS_ stands, so the samples are in time order only
  // when a window has just been completed.
  Wrfftf01::FFTF(PV.data(), A0, AC.data(), BC.data());
  if (!GUARDAR_ESPECTROS) return;
  Espectro* e = espectro_de(NUMERO);
  if (e == nullptr) {
    espectros.push_back({NUMERO, N, DT, A0, {}, {}, -1, NOMBRE, UNIDAD});
    e = &espectros.back();
  }
  e->nombre = NOMBRE;
  e->unidad = UNIDAD;
  e->n = N;
  e->dt = DT;
  e->a0 = A0;
  e->ac = AC;
  e->bc = BC;
}

double TMEMORIA::POTENCIAARMONICA(int32_t AN) const {
  if (AN < 0 || AN > N / 2) horrores::ERROR(" indice de arm\xA0nica fuera de rango");
  if (AN == 0) return A0 * A0;
  if (!SF_INICIALIZADA) return 0.0;  // no analysis yet: nothing but the mean (0)
  // Half the squared amplitude: coefficients 3 and 4 give amplitude 5 and 25 / 2 = 12.5.
  return (AC[AN] * AC[AN] + BC[AN] * BC[AN]) / 2.0;
}

void TMEMORIA::RETROCESOBARRIDO(double DELTAT) {
  // Both times move together, so the distance from anchor to next sample, and with it the
  // interpolation, is unchanged.
  TS -= DELTAT;
  T0 -= DELTAT;
}

void TMEMORIA::SF_INIT() {
  AC.assign(N / 2 + 1, 0.0);
  BC.assign(N / 2 + 1, 0.0);
  SF_INICIALIZADA = true;
}

void TMEMORIA::SF_DONE() {
  AC = {};
  BC = {};
  SF_INICIALIZADA = false;
}

void TMEMORIA::STORE(std::ostream& S) const {
  TVECTR::STORE(S);
  poner_real(S, T0);
  poner_real(S, X0);
  poner_real(S, DT);
  poner_real(S, TS);
  poner(S, static_cast<uint32_t>(IS_), 4);
  poner_real(S, LONGBARRIDO);
  poner(S, SF_INICIALIZADA ? 1 : 0, 1);
  if (SF_INICIALIZADA) SF_STORE(S);
}

void TMEMORIA::SF_STORE(std::ostream& S) const {
  poner_real(S, A0);
  for (int32_t k = 1; k <= N / 2; ++k) poner_real(S, AC[k]);
  for (int32_t k = 1; k <= N / 2; ++k) poner_real(S, BC[k]);
}

// The stream carries no count: N must equal that of the memory that wrote it. N = 200 means 1 +
// 100 + 100 doubles.
void TMEMORIA::SF_LOAD(std::istream& S) {
  if (!SF_INICIALIZADA) SF_INIT();
  A0 = leer_real(S);
  for (int32_t k = 1; k <= N / 2; ++k) AC[k] = leer_real(S);
  for (int32_t k = 1; k <= N / 2; ++k) BC[k] = leer_real(S);
}

void TMEMORIA::FIJARVENTANADETIEMPO(double XT0, double XT1) {
  // Written as a negation so that a NaN limit is refused too.
  if (!(XT1 > XT0) || N < 1) return;
  LONGBARRIDO = XT1 - XT0;
  DT = LONGBARRIDO / N;
  TS = XT0;
  IS_ = 1;
}

}  // namespace memorias
