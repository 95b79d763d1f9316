#!/usr/bin/env bash
# Installs a build into a scratch prefix, then builds a small program against
# the installed files only, once with find_package(Printvane) and once with
# pkg-config, and runs each: the PDF it prints must have one page holding its
# three lines.
#   check_install.sh BUILD-DIR CONSUMER-DIR         install BUILD-DIR first
#   check_install.sh --installed PREFIX CONSUMER-DIR  use what is installed there
set -euo pipefail
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$1" = --installed ]; then
  prefix=$2 consumer=$3
else
  build=$1 consumer=$2
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
fi
lib=$(dirname "$(find "$prefix"/lib* -name 'libprintvane.so*' -print -quit)")
pc=$(find "$prefix"/lib* -name printvane.pc -print -quit)
[ -n "$pc" ] || { echo "no printvane.pc installed"; exit 1; }

check_pdf() { # pdf, how it was built
  local pages text
  pages=$(pdfinfo "$1" | sed -n 's/^Pages: *//p')
  text=$(pdftotext "$1" - | tr -s ' \n' ' ')
  if [ "$pages" != 1 ] || [[ "$text" != *"alpha beta gamma"* ]]; then
    echo "$2: expected one page with 'alpha beta gamma', got $pages page(s): $text"
    exit 1
  fi
  echo "$2: one page, text as printed"
}

cmake -S "$consumer" -B "$work/with-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/with-cmake" >/dev/null
LD_LIBRARY_PATH=$lib "$work/with-cmake/consumer" "$work/cmake.pdf"
check_pdf "$work/cmake.pdf" "find_package"

export PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion printvane)" != "" ]
# shellcheck disable=SC2046
g++ -std=c++20 -fPIC "$consumer/main.cpp" -o "$work/with-pkg-config" $(pkg-config --cflags --libs printvane)
LD_LIBRARY_PATH=$lib "$work/with-pkg-config" "$work/pkg-config.pdf"
check_pdf "$work/pkg-config.pdf" "pkg-config"
