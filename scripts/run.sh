#!/usr/bin/env bash
# Installs what is missing, builds, generates the event files when absent, starts Selwick.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh"
bin="$root/build/bin"
if [ -x "$bin/selwick" ]; then
  exec "$bin/selwick" "$@"
fi
# Without the window: today's Moon from the chart's model.
exec "$bin/selwick-cli" position --date "$(date -u +%F)" --hour "$(date -u +%-H)" --minute "$(date -u +%-M)" --tz 0
