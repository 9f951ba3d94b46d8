# A private PulseAudio daemon for the tests that capture live audio. Source
# it; do not run it. quintrel_start_pulse starts the daemon in a fresh
# runtime folder, exports XDG_RUNTIME_DIR so that every client started
# afterwards (ctest, the tests, pactl, pacat) talks to it, and stops it when
# the shell exits. It also exports QUINTREL_SERVER_RESTART, a command that
# stops the server and starts it again, for the tests of a restart.

# The daemon, in the foreground of a background job; its pid file is
# $XDG_RUNTIME_DIR/pulse/pid.
quintrel_run_pulse_daemon() {
  # As root the daemon warns that it is not meant to run as root; that is fine here.
  pulseaudio -D --exit-idle-time=-1 --system=false -n \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=nullout" 2>&1 | grep -v "not intended to be run as root" >&2 || true
}

# Waits up to 10 s for a server to answer pactl.
quintrel_wait_for_server() {
  local attempt
  for attempt in $(seq 1 100); do
    if pactl info >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "the sound server did not answer within 10 s" >&2
  return 1
}

# Writes the restart command into the runtime folder and exports it.
quintrel_write_restart() {
  local runtime="$1" body="$2"
  cat >"$runtime/restart-server" <<SCRIPT
#!/usr/bin/env bash
# Stops the private sound server and starts it again.
set -euo pipefail
export XDG_RUNTIME_DIR="$runtime"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pulse.sh"
$body
SCRIPT
  chmod +x "$runtime/restart-server"
  export QUINTREL_SERVER_RESTART="$runtime/restart-server"
}

# Ends the process whose id is in the file, waiting up to 5 s.
quintrel_end_pid_file() {
  local pid_file="$1"
  [[ -f $pid_file ]] || return 0
  local pid
  pid="$(<"$pid_file")"
  [[ $pid =~ ^[0-9]+$ ]] || return 0
  kill "$pid" 2>/dev/null || true
  local attempt
  for attempt in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
}

quintrel_start_pulse() {
  local runtime
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/quintrel-pulse.XXXXXX")"
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  unset PULSE_SERVER
  QUINTREL_PULSE_RUNTIME="$runtime"
  trap quintrel_stop_pulse EXIT

  quintrel_run_pulse_daemon
  quintrel_write_restart "$runtime" 'quintrel_end_pid_file "$XDG_RUNTIME_DIR/pulse/pid"
quintrel_run_pulse_daemon
quintrel_wait_for_server'
  quintrel_wait_for_server
}

# Stops the daemon started by quintrel_start_pulse and removes its folder.
quintrel_stop_pulse() {
  local runtime="${QUINTREL_PULSE_RUNTIME:-}"
  [[ -n $runtime ]] || return 0
  quintrel_end_pid_file "$runtime/pulse/pid"
  rm -rf "$runtime"
  QUINTREL_PULSE_RUNTIME=""
}
