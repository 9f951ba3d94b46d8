# A private PulseAudio daemon for the tests that capture live audio. Source
# it; do not run it. quintrel_start_pulse starts the daemon in a fresh
# runtime folder, exports XDG_RUNTIME_DIR so that every client started
# afterwards (ctest, the tests, pactl, pacat) talks to it, and stops it when
# the shell exits. Clients must start after the daemon: Qt Multimedia never
# reconnects to a server that was absent when the process started.

quintrel_start_pulse() {
  local runtime
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/quintrel-pulse.XXXXXX")"
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  unset PULSE_SERVER
  QUINTREL_PULSE_RUNTIME="$runtime"
  trap quintrel_stop_pulse EXIT

  # As root the daemon warns that it is not meant to run as root; that is fine here.
  pulseaudio -D --exit-idle-time=-1 --system=false -n \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=nullout" 2>&1 | grep -v "not intended to be run as root" >&2 || true

  local attempt
  for attempt in $(seq 1 100); do
    if pactl info >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "quintrel_start_pulse: the PulseAudio daemon did not answer within 10 s" >&2
  return 1
}

# Stops the daemon started by quintrel_start_pulse and removes its folder.
quintrel_stop_pulse() {
  local runtime="${QUINTREL_PULSE_RUNTIME:-}"
  [[ -n $runtime ]] || return 0
  local pid_file="$runtime/pulse/pid"
  if [[ -f $pid_file ]]; then
    local pid
    pid="$(<"$pid_file")"
    if [[ $pid =~ ^[0-9]+$ ]]; then
      kill "$pid" 2>/dev/null || true
      local attempt
      for attempt in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
  fi
  rm -rf "$runtime"
  QUINTREL_PULSE_RUNTIME=""
}
