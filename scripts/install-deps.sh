#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Does nothing when they are all present. Run as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  libqt6svg6 qt6-qpa-plugins libgl-dev adwaita-icon-theme
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxlsxwriter-dev libcups2-dev libcurl4-openssl-dev ca-certificates libzint-dev cups-daemon cups-client
  libfprint-2-dev libglib2.0-dev libcairo2-dev libhpdf-dev libpodofo-dev
  postgresql postgresql-client libpq-dev libsqlite3-dev
  xvfb xauth poppler-utils python3 python3-aiosmtpd openssl fonts-dejavu-core fonts-urw-base35 unzip
  qt6-charts-dev libqt6opengl6-dev libzip-dev help2man dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
