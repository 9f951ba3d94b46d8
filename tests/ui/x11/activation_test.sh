#!/usr/bin/env bash
# The real window on a real X server with a window manager: a second launch
# started with a startup id hands it to the running window, which gives it to
# the window manager (_NET_STARTUP_ID on its client leader) and comes to the
# front over another window. Run as: xvfb-run -a activation_test.sh QUINTREL
set -euo pipefail
app="$1"
scale="${QUINTREL_TEST_TIMEOUT_SCALE:-1}"
deadline=$((30 * scale))

runtime="$(mktemp -d)"
config="$(mktemp -d)"
data="$(mktemp -d)"
chmod 700 "$runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime" "$config" "$data"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb
unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
# Leaks are not this test's matter: in a sanitizer build, X11's libraries
# would decide it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits until the command succeeds, for at most the deadline.
wait_for() {
  local end=$((SECONDS + deadline))
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= end)); then
      echo "timed out waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}
window_named() { xdotool search --onlyvisible --name "$1" | head -1 | grep -q .; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

openbox >/dev/null 2>&1 &
pids+=($!)
wait_for wm_running

"$app" >/dev/null 2>&1 &
pids+=($!)
wait_for window_named '^Quintrel$'
window="$(xdotool search --onlyvisible --name '^Quintrel$' | head -1)"

xmessage -title other "another window" >/dev/null 2>&1 &
pids+=($!)
wait_for window_named '^other$'
other="$(xdotool search --onlyvisible --name '^other$' | head -1)"
xdotool windowactivate "$other" || true
wait_for active_is "$other"

startup_id="quintrel-test-$$_TIME$(date +%s)"
DESKTOP_STARTUP_ID="$startup_id" "$app" >/dev/null 2>&1

wait_for active_is "$window"
leader="$(xprop -id "$window" WM_CLIENT_LEADER | grep -o '0x[0-9a-f]*')"
has_startup_id() { xprop -id "$leader" _NET_STARTUP_ID | grep -qF "\"$startup_id\""; }
wait_for has_startup_id
echo "the window came forward with startup id $startup_id"
