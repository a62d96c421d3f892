#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; costs nothing when
# every one is there already.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld time pkg-config clang-format
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libpq-dev
    libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev libbenchmark-dev
    postgresql postgresql-contrib
    poppler-utils unrtf fonts-liberation2 fonts-dejavu-core
    xvfb xauth
    libxml2-dev libxml2-utils libcurl4-openssl-dev clang libclang-rt-dev
    libxlsxwriter-dev libzip-dev libssl-dev unzip
    libxmlsec1-dev xmlsec1
    libzint-dev
    adwaita-icon-theme libqt6svg6
    python3-aiosmtpd python3-openpyxl openssl
    # For the tests only: the e-invoice exchanges' rule sets (XSLT 2.0) run by Saxon-HE.
    default-jre-headless libsaxonhe-java
    # For the tests only: a failing disk and a network folder of their own (FUSE).
    libfuse3-dev fuse3
    # For the tests only: printed barcodes read back from a raster of the page.
    zxing-cpp-tools
    # For the tests only: a print saved as RTF opened and converted by an office suite.
    libreoffice-writer-nogui
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
