#!/usr/bin/env bash
# Installs what building and testing the library needs, from Debian's
# packages. Runs apt-get only for what is missing.
set -euo pipefail

packages=(build-essential cmake googletest libbenchmark-dev clang binutils)
windows=0
if [[ "${CATEGORIZER_WINDOWS:-1}" == 1 ]]; then
  # The 32-bit Windows DLL is cross-built and its tests run under Wine, whose
  # 32-bit part comes from the i386 architecture.
  windows=1
  # The DLL links the win32 thread model's runtime, the test programs the
  # posix model's.
  packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 wine wine32:i386)
fi

# libFuzzer, for the fuzz targets of fuzz/.
packages+=(libclang-rt-dev)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $windows == 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
