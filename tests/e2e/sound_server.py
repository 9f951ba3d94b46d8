# The private sound server that scripts/test starts (scripts/lib/pulse.sh),
# for end-to-end tests of live input: its address for the application, a
# capture source of a test's own with a click track played into it, and the
# server stopped and started again.

import os
import shlex
import subprocess
import time
import unittest

# Read before the desktop replaces XDG_RUNTIME_DIR with its own.
_SERVER_RUNTIME = os.environ.get("XDG_RUNTIME_DIR")
_RESTART = os.environ.get("QUINTREL_SERVER_RESTART")
_REQUIRED = bool(os.environ.get("QUINTREL_REQUIRE_PULSE"))


def _client_env():
    env = dict(os.environ)
    env["XDG_RUNTIME_DIR"] = _SERVER_RUNTIME or ""
    env.pop("PULSE_SERVER", None)
    return env


def _pactl(*arguments, check=True):
    result = subprocess.run(["pactl", *arguments], env=_client_env(), capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"pactl {' '.join(arguments)} failed: {result.stderr}")
    return result.stdout.strip()


def server_answers():
    return bool(_SERVER_RUNTIME) and subprocess.run(
        ["pactl", "info"], env=_client_env(), capture_output=True).returncode == 0


def require_server(test):
    """Skips the test when no server answers, unless QUINTREL_REQUIRE_PULSE
    is set: then that is a failure."""
    if server_answers():
        return
    if _REQUIRED:
        test.fail("no sound server answers, and QUINTREL_REQUIRE_PULSE is set")
    raise unittest.SkipTest("no sound server answers (scripts/test starts one)")


def app_env():
    """What the application needs to reach the server from a runtime folder
    of its own."""
    return {"PULSE_SERVER": "unix:" + os.path.join(_SERVER_RUNTIME, "pulse", "native")}


def _server_command(half):
    if not _RESTART:
        raise AssertionError("QUINTREL_SERVER_RESTART is not set")
    subprocess.run([_RESTART, half], env=_client_env(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop_server():
    _server_command("stop")


def start_server():
    _server_command("start")


class Source:
    """A capture source that belongs to one test, listed under `name`: a null
    sink to play into, kept rendering in small blocks by a stream of
    silence, and its monitor remapped as an ordinary source. Use as a
    context manager; its modules and players go on leaving."""

    def __init__(self, name):
        self.name = name
        self.sink = name + "-sink"
        self._modules = []
        self._processes = []

    def __enter__(self):
        try:
            self.load()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def load(self):
        """Makes sink and source; again after a restart of the server, which lost them."""
        self._modules = []
        self._modules.append(_pactl("load-module", "module-null-sink", "sink_name=" + self.sink))
        self._spawn(["pacat", "--raw", "--latency-msec=40", "--device=" + self.sink, "/dev/zero"])
        self._modules.append(_pactl("load-module", "module-remap-source", f"master={self.sink}.monitor",
                                    f"source_name={self.name}",
                                    f"source_properties=device.description={self.name}"))

    def wait_until_live(self):
        """Waits until a new capture of the source gets audio at once, as
        from a real device (a null sink that has just been made renders in
        long blocks at first)."""
        for _ in range(20):
            started = time.monotonic()
            captured = subprocess.run(
                f"timeout 10 parec --latency-msec=20 --device={shlex.quote(self.name)} 2>/dev/null | head -c 64 | wc -c",
                shell=True, env=_client_env(), capture_output=True, text=True).stdout.strip()
            if captured != "64":
                raise AssertionError(f"the source {self.name} gives no audio")
            if time.monotonic() - started < 0.5:
                return
        raise AssertionError(f"the source {self.name} never gives its audio at once")

    def play(self, wav):
        """Plays the file into the sink, paced by the server, until it ends
        or the source goes."""
        self._spawn(["pacat", "--file-format=wav", "--device=" + self.sink, wav])

    def _spawn(self, command):
        self._processes.append(subprocess.Popen(command, env=_client_env(), stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))

    def close(self):
        for process in self._processes:
            if process.poll() is None:
                process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self._processes = []
        for module in reversed(self._modules):
            _pactl("unload-module", module, check=False)
        self._modules = []
