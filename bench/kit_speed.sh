#!/usr/bin/env bash
# kit_speed - whole-process speed of headless runs with all their drawing, side by side with
# another build (a reference commit's), and against ngspice on the same six-pulse bridge.
# Runs alternate (new, old, new, old ...) so that a drift of the machine touches both; the
# median wall time of each is printed, and their ratio. Not a test: it prints figures.
# Usage: bench/kit_speed.sh NEW_ZARVEL OLD_ZARVEL [RUNS]
#   U_ZARVEL31, 200 sweeps: seconds per sweep, new / old;
#   U_6_FASE12, 100 sweeps: sweeps per second;
#   ngspice on bench/puente6_ngspice.cir (50 periods at 5 us): seconds per period, and how
#   many times faster a U_ZARVEL31 sweep (one period, 10 us steps, drawn) is.
set -u
NEW=${1:?usage: kit_speed.sh NEW_ZARVEL OLD_ZARVEL [RUNS]}
OLD=${2:?usage: kit_speed.sh NEW_ZARVEL OLD_ZARVEL [RUNS]}
RUNS=${3:-7}
HERE=$(cd "$(dirname "$0")" && pwd)

# Wall seconds of one run of the command, its output thrown away (a failed run stops all).
seconds() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median seconds of NEW and of OLD running the same arguments, alternately.
side_by_side() {
  local a=() b=() i
  seconds "$NEW" "$@" > /dev/null  # warm-up
  for ((i = 0; i < RUNS; ++i)); do
    a+=("$(seconds "$NEW" "$@")")
    b+=("$(seconds "$OLD" "$@")")
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}

read -r n31 o31 < <(side_by_side --run U_ZARVEL31 --headless --sweeps 200)
awk -v n="$n31" -v o="$o31" 'BEGIN { printf "U_ZARVEL31 headless, 200 sweeps: new %.3f s (%.2f ms/sweep), old %.3f s (%.2f ms/sweep), new/old %.2f\n", n, n * 5, o, o * 5, n / o }'
# The reference build may not have this simulation yet: then the new one runs alone.
if "$OLD" --run U_6_FASE12 --headless --sweeps 1 > /dev/null 2>&1; then
  read -r n612 o612 < <(side_by_side --run U_6_FASE12 --headless --sweeps 100)
  awk -v n="$n612" -v o="$o612" 'BEGIN { printf "U_6_FASE12 headless, 100 sweeps: new %.1f sweeps/s, old %.1f sweeps/s\n", 100 / n, 100 / o }'
else
  f=()
  for ((i = 0; i < RUNS; ++i)); do f+=("$(seconds "$NEW" --run U_6_FASE12 --headless --sweeps 100)"); done
  n612=$(printf '%s\n' "${f[@]}" | median)
  awk -v n="$n612" 'BEGIN { printf "U_6_FASE12 headless, 100 sweeps: new %.1f sweeps/s (the reference build has no U_6_FASE12)\n", 100 / n }'
fi
if command -v ngspice > /dev/null; then
  s=()
  for ((i = 0; i < RUNS; ++i)); do s+=("$(seconds ngspice -b "$HERE/puente6_ngspice.cir")"); done
  sp=$(printf '%s\n' "${s[@]}" | median)
  awk -v s="$sp" -v n="$n31" 'BEGIN { printf "ngspice, six-pulse bridge, 50 periods at 5 us: %.3f s (%.2f ms/period); a drawn U_ZARVEL31 sweep is %.1f times faster\n", s, s * 20, (s / 50) / (n / 200) }'
else
  echo "ngspice not installed: no comparison with it"
fi
