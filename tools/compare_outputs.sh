#!/usr/bin/env bash
# Compares what two builds of the program make of the shipped samples: the transfer files of
# import/distribute/sort/save and open/save byte for byte, and the posters as PNG pages.
# A change of shape (moving code between layers) must leave every file and page identical.
#
#   tools/compare_outputs.sh OLD_BIN NEW_BIN [WORKDIR]
#
# OLD_BIN, NEW_BIN: the haltweiser executables (e.g. build-old/bin/haltweiser build/bin/haltweiser).
# Exit 0 when everything is identical, 1 with the differing files listed otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "Aufruf: $0 ALTES_PROGRAMM NEUES_PROGRAMM [ARBEITSORDNER]" >&2
  exit 2
fi
OLD=$(readlink -f "$1")
NEW=$(readlink -f "$2")
WORK=${3:-$(mktemp -d)}
mkdir -p "$WORK/old" "$WORK/new"
export QT_QPA_PLATFORM=offscreen
# Backups of the saves go into the work folder, not into the user's temp folder.
export HALTWEISER_BACKUP_DIR="$WORK/backup"
PERIOD=(--valid-from 13.12.2026 --valid-to 12.12.2027)

run() { # $1 = binary, $2 = out folder
  local bin=$1 out=$2
  for raw in examples/mannheim_hbf.csv examples/plochingen.csv; do
    local name
    name=$(basename "$raw" .csv)
    "$bin" --yes --import "$raw" --distribute --sort time --station "$name" "${PERIOD[@]}" \
      --save "$out/$name.xml" --pdf "$out/$name.pdf" --all >/dev/null 2>&1
    "$bin" --yes --open "$out/$name.xml" --sort number --save "$out/${name}_reopened.xml" \
      --pdf "$out/${name}_collective.pdf" --collective >/dev/null 2>&1 || true
    "$bin" --yes --open "$out/$name.xml" --pdf "$out/${name}_a4.pdf" --din-a4 --stretch 30 \
      >/dev/null 2>&1 || true
  done
  for x in examples/mannheim_hbf.xml examples/mannheim_hbf_alt.xml; do
    local name
    name=$(basename "$x" .xml)
    cp "$x" "$out/${name}_in.xml"
    "$bin" --yes --open "$out/${name}_in.xml" --save "$out/${name}_saved.xml" \
      "${PERIOD[@]}" >/dev/null 2>&1 || true
  done
  for pdf in "$out"/*.pdf; do
    [ -f "$pdf" ] || continue
    pdftoppm -r 50 -png "$pdf" "${pdf%.pdf}_page"
  done
}

run "$OLD" "$WORK/old"
run "$NEW" "$WORK/new"

status=0
for f in "$WORK"/old/*.xml "$WORK"/old/*.png; do
  [ -f "$f" ] || continue
  g="$WORK/new/$(basename "$f")"
  if [ ! -f "$g" ]; then
    echo "fehlt: $(basename "$f")"; status=1
  elif ! cmp -s "$f" "$g"; then
    echo "verschieden: $(basename "$f")"; status=1
  fi
done
for g in "$WORK"/new/*.xml "$WORK"/new/*.png; do
  [ -f "$g" ] || continue
  [ -f "$WORK/old/$(basename "$g")" ] || { echo "neu: $(basename "$g")"; status=1; }
done
count=$(ls "$WORK"/old/*.xml "$WORK"/old/*.png 2>/dev/null | wc -l)
if [ $status -eq 0 ]; then
  echo "gleich: $count Dateien und Seiten ($WORK)"
fi
exit $status
