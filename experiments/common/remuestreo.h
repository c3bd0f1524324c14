// remuestreo - traced columns taken at the simulator's uneven steps, read again at evenly
// spaced instants (the CSV of "--csv-points N"), on the straight segments between steps.
#pragma once

#include <vector>

namespace remuestreo {

// Rows at ascending instants; a NaN cell: that column has no value at that instant.
struct Tabla {
  std::vector<double> tiempos;
  std::vector<std::vector<double>> filas;  // one value per column and instant
};

// The table read at N instants from T0 to T1, both ends included (N >= 2). Each column is
// interpolated on its own points (its NaN cells skipped); before its first point and after
// its last it keeps that point's value; a column with no point stays NaN.
Tabla REMUESTREAR(const Tabla& tabla, double T0, double T1, int N);

}  // namespace remuestreo
