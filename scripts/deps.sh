#!/usr/bin/env bash
# Installs the Debian packages the client builds against and fetches the Lua 5.1
# source package that cmake/Lua51.cmake builds. Safe to run again: it only acts
# on what is missing. "deps.sh --list" prints the packages and does nothing else
# (scripts/audit_deps.py checks the build's findings against them).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libexpat1-dev libtinyxml-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # The face the movies take Chinese, Japanese and Korean letters from where their own font has none.
  fonts-droid-fallback
  libbullet-dev libenet-dev libopenal-dev libsndfile1-dev libstb-dev libtinygltf-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev unixodbc-dev libsqliteodbc odbc-postgresql libsqlite3-dev postgresql
  clang libclang-rt-dev llvm lld
  # A virtual display and its window capture, to look at the client's frames as a user would.
  xvfb x11-apps x11-utils
  # Key and mouse events injected into the client's window by the road test, and the keyboard map it binds
  # letters outside the US layout to (xmodmap), so that a typed "ë" is one key of the map.
  xdotool x11-xserver-utils
  # Tones of the sample sound data, and the level of a captured run's sound.
  sox
  # The words of the sample chat-plus word list.
  wamerican
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# Lua 5.1 comes from Debian's own source package, kept outside the work tree so
# that a fresh clone reuses it.
DEPS_DIR="${KYN_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kyn-deps}"
LUA_DIR="$DEPS_DIR/lua5.1"
if [ ! -f "$LUA_DIR/src/lua.h" ]; then
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    uri=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | grep -m1 -v security | awk '{print $2}' || true)
    if [ -z "$uri" ]; then
      uri=$(grep -hsE '^deb ' /etc/apt/sources.list | grep -m1 -v security | awk '{print $2}' || true)
    fi
    uri="${uri:-http://deb.debian.org/debian}"
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deps: adding a deb-src entry for $uri $codename"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" "$codename" | $SUDO tee /etc/apt/sources.list.d/kyn-deb-src.sources >/dev/null
    $SUDO apt-get update -qq
  fi
  mkdir -p "$DEPS_DIR"
  work=$(mktemp -d "$DEPS_DIR/fetch.XXXXXX")
  (cd "$work" && apt-get source -qq lua5.1 >/dev/null 2>&1 || (cd "$work" && $SUDO apt-get update -qq && apt-get source -qq lua5.1))
  src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'lua5.1-*' | head -n1)
  if [ -z "$src" ] || [ ! -f "$src/src/lua.h" ]; then
    echo "deps: could not unpack the lua5.1 source package" >&2
    exit 1
  fi
  rm -rf "$LUA_DIR"
  mv "$src" "$LUA_DIR"
  rm -rf "$work"
fi
echo "$LUA_DIR"
