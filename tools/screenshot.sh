#!/usr/bin/env bash
# Starts the editor in a virtual X display with a window manager (so the caption shows) and saves
# a screenshot of the whole screen. Usage: tools/screenshot.sh OUT.png [seconds] [-- program args]
# Needs xvfb, openbox and imagemagick (developer tools, not needed to build or test).
set -euo pipefail
out=${1:?usage: screenshot.sh OUT.png [seconds]}
wait=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${HALTWEISER_BIN:-$here/build/bin/haltweiser}
xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
  openbox >/dev/null 2>&1 &
  sleep 1
  '$bin' >/dev/null 2>&1 &
  sleep $wait
  import -window root '$out'
  kill %2 2>/dev/null || true
"
echo "$out"
