#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ (page, .js, .wasm, packed assets, icons,
# service worker). With --serve [PORT], then serves the site on 127.0.0.1 (default port 8080);
# --host ADDRESS binds another address (0.0.0.0: every network the machine is on, for a phone).
set -euo pipefail
cd "$(dirname "$0")"

serve=0
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi
      ;;
    --host)
      [ $# -gt 1 ] || { echo "web.sh: --host needs an address" >&2; exit 2; }
      host=$2; shift
      ;;
    -h|--help)
      echo "usage: ./web.sh [--serve [PORT]] [--host ADDRESS]"; exit 0 ;;
    *) echo "web.sh: unknown option $1 (usage: ./web.sh [--serve [PORT]] [--host ADDRESS])" >&2; exit 2 ;;
  esac
  shift
done
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then echo "web.sh: not a port: $port" >&2; exit 2; fi

jobs="${ROPETEAM_JOBS:-4}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1 NODE_PATH=/usr/share/nodejs
scripts/deps.sh
cache=$(scripts/web-deps.sh | tail -n1)

# The tools that run here: the icon painter and the native step probe.
cmake -S . -B build-web/native -DCMAKE_BUILD_TYPE=Release -DROPETEAM_TESTS=OFF -DROPETEAM_BENCH=OFF >/dev/null
cmake --build build-web/native -j "$jobs" --target ropeteam-web-icons ropeteam-step-probe >/dev/null
# The game, compiled to WebAssembly.
emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=Release -DROPETEAM_WEB_PREFIX="$cache/prefix" >/dev/null
cmake --build build-web/wasm -j "$jobs" --target ropeteam-web

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.js web/manifest.webmanifest "$site/"
cp build-web/wasm/web/ropeteam.js build-web/wasm/web/ropeteam.wasm build-web/wasm/web/ropeteam.data "$site/"
build-web/native/ropeteam-web-icons "$site"

# Sizes for the loading bar; the build's id names the offline cache, so a new build replaces it.
size() { stat -c %s "$site/$1"; }
printf '{"sizes":{"ropeteam.js":%s,"ropeteam.wasm":%s,"ropeteam.data":%s}}\n' \
  "$(size ropeteam.js)" "$(size ropeteam.wasm)" "$(size ropeteam.data)" >"$site/build.json"
files=(index.html page.js manifest.webmanifest build.json ropeteam.js ropeteam.wasm ropeteam.data icon-192.png icon-512.png)
build_id=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
list='["./"'
for f in "${files[@]}"; do list+=",\"$f\""; done
list+=']'
sed -e "s/@BUILD@/$build_id/" -e "s|@FILES@|$list|" web/sw.js >"$site/sw.js"
echo "web.sh: built $site (build $build_id)"

if [ "$serve" -eq 1 ]; then
  exec node web/serve.mjs "$site" "$port" "$host"
fi
