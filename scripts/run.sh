#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor; without a display it runs the
# headless job on the shipped sample data instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALTWEISER_TESTS=OFF -DHALTWEISER_BENCH=OFF
cmake --build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/haltweiser
else
  # Headless: start-up check, then the sample station end to end: import, trains to their
  # tracks, sorted by time, saved as a transfer file (with its schema) and every track's
  # poster printed into one PDF, both in out/.
  build/bin/haltweiser --selfcheck
  build/bin/haltweiser --yes --import examples/mannheim_hbf.csv --distribute --sort time \
    --station "Mannheim Hbf" --valid-from 13.12.2026 --valid-to 12.12.2027 --save out/mannheim_hbf.xml \
    --pdf out/mannheim_hbf.pdf --all
  # The same posters with the example advertising banner, through PostScript and Ghostscript.
  build/bin/haltweiser --yes --open out/mannheim_hbf.xml --pdf out/mannheim_hbf_banner.pdf --all \
    --eps-banner examples/werbebanner_mannheim.eps
  echo "Fertig: Transferdatei $(pwd)/out/mannheim_hbf.xml, Plakate $(pwd)/out/mannheim_hbf.pdf" \
       "und mit Werbebanner $(pwd)/out/mannheim_hbf_banner.pdf"
fi
