#!/usr/bin/env bash
# Installs what building and testing the library needs, from Debian's
# packages. Runs apt-get only for what is missing.
set -euo pipefail

packages=(build-essential cmake googletest libbenchmark-dev clang binutils)
if [[ "${CATEGORIZER_WINDOWS:-1}" == 1 ]]; then
  packages+=(g++-mingw-w64-i686-posix)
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
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
