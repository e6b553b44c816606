#!/usr/bin/env bash
# Plays the browser build in Debian's chromium. Skipped (exit 77) when build-web/ was not built:
# `make web` builds it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$here/../../build-web/storyplayer.js" ]; then
    echo "skipped: build-web/ is absent; \`make web\` builds the page"
    exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
    echo "tests/web/node_modules is missing: \`make deps\` installs playwright-core" >&2
    exit 1
fi
cd "$here"
exec node --test play.test.mjs
