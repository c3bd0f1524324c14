#!/usr/bin/env bash
# Renders the icon's PNG sizes from its two drawings: zarvel.svg from 32 px up, and
# zarvel-small.svg (the output voltage alone, thicker) for 16 to 24 px, where the phase
# voltages and the grid would blur into one another. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  drawing=zarvel.svg
  [ "$size" -le 24 ] && drawing=zarvel-small.svg
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$drawing" -o "${size}x${size}/zarvel.png.part"
  mv "${size}x${size}/zarvel.png.part" "${size}x${size}/zarvel.png"
done
