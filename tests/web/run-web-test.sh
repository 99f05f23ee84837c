#!/bin/sh
# The game's page in headless chromium (web-test.js). build-web/ is built
# again only where a source changed (web/web.mk), and the driver is
# installed by npm ci only when its lock changed. Skipped (77) without
# emscripten, chromium or node.
set -eu
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
chromium=${CHROMIUM:-/usr/bin/chromium}

for tool in em++ node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (scripts/setup.sh installs it)"
    exit 77
  fi
done
if [ ! -x "$chromium" ]; then
  echo "SKIP: $chromium is missing (scripts/setup.sh installs it)"
  exit 77
fi

cd "$source_dir"
make --no-print-directory -f web/web.mk -j 2 web

cd "$here"
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
CHROMIUM=$chromium node web-test.js "$source_dir" "$source_dir/build-web" "$game"
