#!/bin/sh
# Renders the program icon (icons/qiv.svg) into the PNG sizes that are installed and built into
# the programs. Run it after changing the drawing and commit the PNGs with it; it needs
# rsvg-convert (Debian's librsvg2-bin), so neither the build nor the tests depend on it.
set -eu
cd "$(dirname "$0")/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" qiv.svg --output "qiv-$size.png"
done
