#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# packages already present are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  clang-14 libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-thread-dev
  libboost-date-time-dev
  libssl-dev libspdlog-dev zlib1g-dev libdeflate-dev
  libtinyxml-dev librapidxml-dev
  libcpp-httplib-dev nginx libcurl4-openssl-dev curl
  libasound2-dev libaubio-dev libsox-dev espeak-ng sox
  librubberband-dev libsoundtouch-dev
  libpng-dev libx11-dev libgl-dev libglx-dev libgl1-mesa-dri xvfb
  ffmpeg x265 libde265-dev libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libx265-dev
  qtbase5-dev libarchive-dev
  libv4l-dev libswscale-dev libyuv-dev fonts-wqy-zenhei
  libespeak-ng-dev libsamplerate0-dev libmbedtls-dev libomp-14-dev
  pocketsphinx pocketsphinx-en-us libpocketsphinx-dev libsphinxbase-dev
  libminizip-dev unzip
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libmp3lame-dev mpg123 lame
  libturbojpeg0-dev
  duktape-dev time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
