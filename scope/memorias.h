// memorias - the waveform memory: evenly spaced samples of a signal taken from the
// simulator's uneven steps, with its mean value and harmonics by the real FFT.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "mat/matreal.h"

namespace memorias {

// N samples DT apart in a ring (elements 1..N of the vector: element k is the sample at
// window time (k - 1) * DT). The simulation hands every accepted point to TIC; when a
// window is complete it calls FFT, reads VALORMEDIO and POTENCIAARMONICA, and moves the
// time reference back with RETROCESOBARRIDO so the next window fills the ring from
// element 1 again. All memories share the transform plan of wRFFTI01.
class TMEMORIA : public matreal::TVECTR {
 public:
  // N = NDATOS samples, all 0, then X1 as sample 1 (at T1); the next sample is due at
  // T1 + PERIODODEMUESTREO and goes into element 2 (1 when N = 1). NDATOS >= 1 and
  // PERIODODEMUESTREO > 0.
  TMEMORIA(double PERIODODEMUESTREO, int32_t NDATOS, double T1, double X1);
  static TMEMORIA* CREATE_INIT(double PERIODODEMUESTREO, int32_t NDATOS, double T1, double X1) {
    return new TMEMORIA(PERIODODEMUESTREO, NDATOS, T1, X1);
  }

  // The quantity the memory records and its unit ("iR", "A"): the name its spectrum goes
  // by in a harmonic table. Returns the memory, so that a unit names it where it creates
  // it: MEM1 = TMEMORIA::CREATE_INIT(...)->NOMBRAR("iR", "A").
  TMEMORIA* NOMBRAR(const std::string& NOMBRE_, const std::string& UNIDAD_) {
    NOMBRE = NOMBRE_;
    UNIDAD = UNIDAD_;
    return this;
  }

  // Releases the coefficients, the vector and the object.
  void FREE() override;
  // The vector as TVECTR stores it, then T0, X0, DT, TS, IS_, LONGBARRIDO,
  // SF_INICIALIZADA (one byte) and, when it is set, what SF_STORE writes; little-endian.
  virtual void STORE(std::ostream& S) const;
  // One computed point (T, X) of the signal: takes every sample due up to T, each on the
  // straight line from the anchor (the last known point) to (T, X).
  virtual void TIC(double T, double X);
  // Mean value and harmonic coefficients of the N elements, element 1 first.
  virtual void FFT();
  // Allocates AC and BC (N div 2 each); SF_DONE releases them.
  virtual void SF_INIT();
  // A0, then AC[1 .. N div 2], then BC[1 .. N div 2]: 8-byte little-endian doubles.
  virtual void SF_STORE(std::ostream& S) const;
  // Reads back what SF_STORE wrote (allocating the coefficients if they do not exist).
  virtual void SF_LOAD(std::istream& S);
  virtual void SF_DONE();
  // Rearms the memory to spread its N samples over the window XT0 .. XT1 (XT1 > XT0):
  // DT = (XT1 - XT0) / N, the next sample is element 1 at XT0; the anchor stays, so the
  // first sample is interpolated from the last point seen. An empty window changes nothing.
  virtual void FIJARVENTANADETIEMPO(double XT0, double XT1);

  // TS and T0 move back by DELTAT (a window or a sweep).
  void RETROCESOBARRIDO(double DELTAT);
  // Mean-square value of harmonic AN of the last FFT: A0^2 for 0,
  // (AC[AN]^2 + BC[AN]^2) / 2 for 1 .. N div 2; any other AN is a fatal error.
  double POTENCIAARMONICA(int32_t AN) const;
  // A0 of the last FFT.
  double VALORMEDIO() const { return A0; }

  bool SF_INICIALIZADA = false;  // AC and BC exist
  double T0;                     // anchor: the last known point of the signal
  double X0;
  double DT;                     // sampling period (s)
  double TS;                     // time of the next sample
  int32_t IS_;                   // element (1..N) the next sample goes into
  std::vector<double> AC;        // cosine coefficients of harmonics 1..N div 2 (entry 0 unused)
  std::vector<double> BC;        // sine coefficients
  double A0 = 0.0;               // mean value of the last analysed window
  double LONGBARRIDO;            // window length N * DT (s)
  int32_t NUMERO;                // 1, 2 ...: the order in which the run created its memories
  std::string NOMBRE;            // the quantity recorded ("" until NOMBRAR)
  std::string UNIDAD;            // its unit
};

// ---------------------------------------------------------------- spectra for a table
// While GUARDAR_ESPECTROS is on, every FFT leaves a copy of its result here (a memory's
// last one replaces its earlier ones), so that a harmonic table can be written after the
// run, when the memories are gone. Off by default: nothing is copied.
struct Espectro {
  int32_t numero;  // the memory's NUMERO
  int32_t n;       // samples of the window
  double dt;       // sampling period (s)
  double a0;
  std::vector<double> ac, bc;  // harmonics 1 .. n div 2 (entry 0 unused), as in TMEMORIA
  int32_t canal = -1;          // the channel its bar chart was drawn on, -1: none
  std::string nombre, unidad;  // the memory's NOMBRE and UNIDAD
};
extern bool GUARDAR_ESPECTROS;
// In the order of the memories' creation.
const std::vector<Espectro>& ESPECTROS();
// Forgets the copies and numbers the next memory 1 again.
void OLVIDAR_ESPECTROS();
// The bar chart of memory M is drawn on channel CANAL (the spectrum plots tell).
void CANAL_DEL_ESPECTRO(const TMEMORIA& M, int32_t CANAL);

}  // namespace memorias
