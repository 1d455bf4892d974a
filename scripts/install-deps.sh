#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Packages already present are skipped; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config git
  g++ clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  libfreetype-dev libfontconfig-dev fontconfig
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev googletest
  clang-format clang-tidy python3
  # clazy-standalone: the window's Qt checks of .ci/run
  clazy
  libcli11-dev nlohmann-json3-dev
  dosfstools xvfb xauth ccache
  # card drives through the desktop's disk service, and the services its tests start
  libsystemd-dev udisks2 udev dbus polkitd e2fsprogs jq
  # the window start-up benchmark watches the X server for the window being mapped
  libxcb1-dev
  # the IDN test server the laser output tests talk to (../shared/peers/openidn)
  libusb-1.0-0-dev libola-dev libnm-dev
  # the Ether Dream DAC emulator the Ether Dream output tests talk to (../shared/peers/etherdream-emu),
  # built offline from Debian's Rust crates (cargo is added below where the machine has none)
  librust-smol-dev librust-futures-dev librust-bitflags-dev librust-byteorder-dev
  # the Helios USB driver (libusb-1.0 above) and the scripted USB device its tests talk to
  umockdev libumockdev-dev
  # packaging: man pages, icons, the .deb and its checks
  help2man librsvg2-bin
  # the manual (docs/manual.md) as HTML
  pandoc
  dpkg-dev fakeroot file lintian desktop-file-utils appstream shared-mime-info
)

# Debian's cargo only where no cargo is on the machine (a rustup toolchain serves as well).
if ! command -v cargo >/dev/null 2>&1 && ! [ -x "${CARGO_HOME:-$HOME/.cargo}/bin/cargo" ]; then
  packages+=(cargo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
