#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Cheap when everything is there already: apt runs only for missing packages.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libxml2-dev libxml2-utils
  libgs10 libgs-dev ghostscript
  python3 python3-fonttools fonts-symbola
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 fontconfig
  poppler-utils xvfb xauth
)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
