#!/usr/bin/env bash
# Gets everything the web build needs and builds the libraries it links, once.
# - Debian packages: the emscripten compiler, tcl (SQLite makes its one-file source with tclsh),
#   dpkg-dev (apt-get source), chromium and node (the browser tests).
# - Bullet and SQLite from Debian's source packages (deb-src entries are added beside apt's
#   deb entries), compiled with em++ into a cache folder that later builds reuse.
# - The header-only libraries (glm, nlohmann-json, stb, fmt) copied into an include folder of
#   their own, so the web compiler never sees the host's /usr/include.
# SDL2's source comes along too: the web back end talks to the browser through emscripten's
# html5.h, so nothing links it, but keeping it here makes a switch a one-line change.
# Prints the cache folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

CACHE="${ROPETEAM_WEB_CACHE:-$HOME/.cache/ropeteam-web}"
JOBS="${ROPETEAM_JOBS:-4}"
export NODE_PATH=/usr/share/nodejs

PACKAGES=(emscripten tcl dpkg-dev xz-utils chromium nodejs npm
  libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from another source than Debian's packages; their commands are enough.
if [ ${#missing[@]} -gt 0 ]; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in
      nodejs) command -v node >/dev/null || filtered+=("$p") ;;
      npm) command -v npm >/dev/null || filtered+=("$p") ;;
      *) filtered+=("$p") ;;
    esac
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages for the web build. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# deb-src entries: a copy of each Debian deb entry with Types: deb-src.
add_deb_src() {
  local list=/etc/apt/sources.list.d/ropeteam-deb-src.sources
  [ -f "$list" ] && return 0
  if grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ || grep -qs "^deb-src " /etc/apt/sources.list; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "The web build needs deb-src entries in apt's sources (run this script as root once)." >&2
    exit 1
  fi
  local src=/etc/apt/sources.list.d/debian.sources
  if [ -f "$src" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$src" >"$list"
  else
    grep '^deb http' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/ropeteam-deb-src.list
  fi
  apt-get update -qq
}

mkdir -p "$CACHE/src"
fetch_source() {  # $1 = source package; leaves its unpacked tree's path in $REPLY
  local pkg=$1
  local dir
  dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$pkg-*" | sort | tail -n1)
  if [ -z "$dir" ]; then
    add_deb_src
    (cd "$CACHE/src" && apt-get source -qq "$pkg" >/dev/null)
    dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$pkg-*" | sort | tail -n1)
  fi
  [ -n "$dir" ] || { echo "web-deps: could not fetch the source of $pkg" >&2; exit 1; }
  REPLY=$dir
}

PREFIX="$CACHE/prefix"
mkdir -p "$PREFIX/include" "$PREFIX/lib"

# Bullet: the four libraries the physics uses, single precision as Debian's own build.
if [ ! -f "$PREFIX/lib/libBulletSoftBody.a" ]; then
  fetch_source bullet
  src=$REPLY
  echo "web-deps: building Bullet from $src" >&2
  emcmake cmake -S "$src" -B "$CACHE/build/bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  cmake --build "$CACHE/build/bullet" -j "$JOBS" \
    --target BulletSoftBody BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$PREFIX/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec install -D -m 644 {} "$PREFIX/include/bullet/{}" \;)
  for lib in BulletSoftBody BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$CACHE/build/bullet" -name "lib$lib.a" | head -n1)" "$PREFIX/lib/"
  done
fi

# SQLite: the amalgamation (made with tclsh), compiled as one file.
if [ ! -f "$PREFIX/lib/libsqlite3.a" ]; then
  fetch_source sqlite3
  src=$REPLY
  echo "web-deps: building SQLite from $src" >&2
  work="$CACHE/build/sqlite3"
  mkdir -p "$work"
  if [ ! -f "$work/sqlite3.c" ]; then
    (cd "$work" && "$src/configure" --disable-tcl --disable-readline >/dev/null && make -s sqlite3.c >/dev/null)
  fi
  # No threads and no shared-memory locking on the web: one thread, and a file system of its own.
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$PREFIX/include/"
fi

# SDL2's source, kept beside the others (see the note at the top).
if ! find "$CACHE/src" -maxdepth 1 -type d -name 'libsdl2-*' | grep -q .; then
  fetch_source libsdl2
fi

# Header-only libraries, in a folder of their own.
HDR="$PREFIX/include"
[ -d "$HDR/glm" ] || cp -r /usr/include/glm "$HDR/"
[ -d "$HDR/nlohmann" ] || cp -r /usr/include/nlohmann "$HDR/"
[ -d "$HDR/fmt" ] || cp -r /usr/include/fmt "$HDR/"
if [ ! -d "$HDR/stb" ]; then
  mkdir -p "$HDR/stb"
  cp /usr/include/stb/*.h "$HDR/stb/"
fi

echo "$CACHE"
