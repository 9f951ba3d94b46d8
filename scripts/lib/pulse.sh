# A private PulseAudio daemon for the tests that capture live audio. Source
# it; do not run it. quintrel_start_pulse starts the daemon in a fresh
# runtime folder, exports XDG_RUNTIME_DIR so that every client started
# afterwards (ctest, the tests, pactl, pacat) talks to it, and stops it when
# the shell exits. It also exports QUINTREL_SERVER_RESTART, a command that
# stops the server and starts it again, for the tests of a restart; given
# "stop" or "start" it does only that half.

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

# Writes the restart command into the runtime folder and exports it: the
# shell code that stops the server, and the code that starts it.
quintrel_write_restart() {
  local runtime="$1" stop="$2" start="$3"
  cat >"$runtime/restart-server" <<SCRIPT
#!/usr/bin/env bash
# Stops the private sound server and starts it again; "stop" or "start"
# does only that.
set -euo pipefail
export XDG_RUNTIME_DIR="$runtime"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pulse.sh"
stop_server() {
$stop
}
start_server() {
$start
}
case "\${1:-restart}" in
  stop) stop_server ;;
  start) start_server ;;
  restart) stop_server; start_server ;;
  *) echo "usage: \$0 [stop|start|restart]" >&2; exit 2 ;;
esac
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
  quintrel_write_restart "$runtime" 'quintrel_end_pid_file "$XDG_RUNTIME_DIR/pulse/pid"' \
    'quintrel_run_pulse_daemon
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

# A private PipeWire server with its session manager (WirePlumber) and its
# PulseAudio service (pipewire-pulse), on a session bus of their own, in a
# fresh runtime folder: the other server the live tests run on. Exports
# XDG_RUNTIME_DIR and QUINTREL_SERVER_RESTART as quintrel_start_pulse does,
# and QUINTREL_PULSE_SERVICE_STOP and QUINTREL_PULSE_SERVICE_START, which
# stop and start pipewire-pulse alone. Stopped when the shell exits.
quintrel_start_pipewire() {
  local runtime
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/quintrel-pipewire.XXXXXX")"
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  unset PULSE_SERVER PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR
  QUINTREL_PIPEWIRE_RUNTIME="$runtime"
  trap quintrel_stop_pipewire EXIT

  dbus-daemon --session --fork --address="unix:path=$runtime/bus" --print-pid >"$runtime/dbus.pid"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
  quintrel_run_pipewire_trio
  quintrel_write_restart "$runtime" 'quintrel_stop_pipewire_trio' \
    'quintrel_run_pipewire_trio
quintrel_wait_for_server'
  cat >"$runtime/pulse-service" <<SCRIPT
#!/usr/bin/env bash
# stop: ends pipewire-pulse; start: starts it again.
set -euo pipefail
export XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pulse.sh"
if [[ \$1 == stop ]]; then
  quintrel_end_pid_file "\$XDG_RUNTIME_DIR/pipewire-pulse.pid"
  rm -f "\$XDG_RUNTIME_DIR/pulse/native"
else
  quintrel_run_daemon pipewire-pulse
  quintrel_wait_for_server
fi
SCRIPT
  chmod +x "$runtime/pulse-service"
  export QUINTREL_PULSE_SERVICE_STOP="$runtime/pulse-service stop"
  export QUINTREL_PULSE_SERVICE_START="$runtime/pulse-service start"
  quintrel_wait_for_server
  # The PulseAudio service of PipeWire answers before the session manager
  # has made its default nodes; a null sink shows that all three work.
  pactl load-module module-null-sink sink_name=nullout >/dev/null
}

# Starts one program of the trio in the background, its pid in
# $XDG_RUNTIME_DIR/NAME.pid and its messages in NAME.log.
quintrel_run_daemon() {
  local name="$1"
  "$name" >"$XDG_RUNTIME_DIR/$name.log" 2>&1 &
  echo $! >"$XDG_RUNTIME_DIR/$name.pid"
}

quintrel_run_pipewire_trio() {
  quintrel_run_daemon pipewire
  local attempt
  for attempt in $(seq 1 100); do
    [[ -S $XDG_RUNTIME_DIR/pipewire-0 ]] && break
    sleep 0.1
  done
  # WirePlumber keeps the default devices and each stream's target in the
  # user's state folder: a private server keeps its own, so that no run
  # restores another's choices, nor leaves its own behind.
  XDG_STATE_HOME="$XDG_RUNTIME_DIR/state" quintrel_run_daemon wireplumber
  quintrel_run_daemon pipewire-pulse
}

quintrel_stop_pipewire_trio() {
  local name
  for name in pipewire-pulse wireplumber pipewire; do
    quintrel_end_pid_file "$XDG_RUNTIME_DIR/$name.pid"
  done
  rm -f "$XDG_RUNTIME_DIR/pipewire-0" "$XDG_RUNTIME_DIR/pipewire-0.lock" "$XDG_RUNTIME_DIR/pulse/native"
}

# Stops what quintrel_start_pipewire started and removes its folder.
quintrel_stop_pipewire() {
  local runtime="${QUINTREL_PIPEWIRE_RUNTIME:-}"
  [[ -n $runtime ]] || return 0
  XDG_RUNTIME_DIR="$runtime" quintrel_stop_pipewire_trio
  quintrel_end_pid_file "$runtime/dbus.pid"
  rm -rf "$runtime"
  QUINTREL_PIPEWIRE_RUNTIME=""
}
