# The real quintrel on a desktop of its own, for end-to-end tests: an Xvfb
# display with a window manager, a private session D-Bus with the
# accessibility bus on it, and isolated HOME/XDG folders. Tests send real keys
# with xdotool and read the window through AT-SPI, waiting for each event
# with a deadline (scaled by QUINTREL_TEST_TIMEOUT_SCALE), never a fixed sleep.

import os
import shutil
import signal
import subprocess
import tempfile
import time

TIMEOUT_SCALE = float(os.environ.get("QUINTREL_TEST_TIMEOUT_SCALE", "1") or "1")


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=30.0, interval=0.05):
    """Calls condition until it returns something true and returns that; fails
    naming `what` (a text or a function giving one) once the deadline passes."""
    deadline = time.monotonic() + timeout * TIMEOUT_SCALE
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Timeout("timed out waiting for " + (what() if callable(what) else what))
        _pump_events()
        time.sleep(interval)


def _pump_events():
    # libatspi delivers its events on GLib's main context.
    if "gi.repository.GLib" in __import__("sys").modules:
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


class Session:
    """One run of the application. Use as a context manager; everything it
    started is stopped and its folders removed on leaving."""

    def __init__(self, app, args=(), settings=None, working_dir=None, extra_env=None):
        self.app_path = app
        self.args = list(args)
        self.settings = settings or {}
        self.working_dir = working_dir
        self.extra_env = extra_env or {}
        self._processes = []
        self.root = None
        self.app = None
        self.env = None
        self._atspi_app = None

    # Setting up -------------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        self.root = tempfile.mkdtemp(prefix="quintrel-e2e-")
        folders = {name: os.path.join(self.root, name)
                   for name in ("home", "config", "data", "cache", "runtime")}
        for path in folders.values():
            os.makedirs(path)
        os.chmod(folders["runtime"], 0o700)
        self.config_dir = folders["config"]
        self.home = folders["home"]
        self._write_settings()

        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND", "AT_SPI"))
               and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")}
        env.update({
            "HOME": folders["home"],
            "XDG_CONFIG_HOME": folders["config"],
            "XDG_DATA_HOME": folders["data"],
            "XDG_CACHE_HOME": folders["cache"],
            "XDG_RUNTIME_DIR": folders["runtime"],
            "LC_ALL": "C.UTF-8",
        })
        env["DISPLAY"] = self._start_xvfb(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_dbus(env)
        self.env = env
        # This process reads the accessibility tree over the same buses.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            os.environ[key] = env[key]
        self._start_window_manager()

        app_env = dict(env)
        app_env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        app_env.update(self.extra_env)
        self.app_log = open(os.path.join(self.root, "app.log"), "w+b")
        self.app = subprocess.Popen([self.app_path] + self.args, env=app_env,
                                    cwd=self.working_dir or folders["home"],
                                    stdout=self.app_log, stderr=subprocess.STDOUT)
        self._processes.append(self.app)
        self.window = wait_until(self._find_window, lambda: "the window to map\n" + self.app_output(),
                                 timeout=60)

    def _write_settings(self):
        if not self.settings:
            return
        folder = os.path.join(self.config_dir, "Quintrel")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Quintrel.conf"), "w", encoding="utf-8") as out:
            out.write("[General]\n")
            for key, value in self.settings.items():
                out.write(f"{key}={value}\n")

    def _spawn(self, command, env, **kwargs):
        # A session of its own, so that close() stops it with whatever it started.
        process = subprocess.Popen(command, env=env, start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    def _start_xvfb(self, env):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-noreset"], env, pass_fds=(write_end,),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = self._read_line(read_end, "Xvfb to choose its display")
        return ":" + number

    def _start_dbus(self, env):
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                    env, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        return self._read_line(read_end, "the session bus to start")

    @staticmethod
    def _read_line(fd, what):
        data = b""
        deadline = time.monotonic() + 30 * TIMEOUT_SCALE
        with os.fdopen(fd, "rb", buffering=0) as pipe:
            while not data.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise Timeout("timed out waiting for " + what)
                chunk = pipe.read(256)
                if not chunk:
                    raise AssertionError(what + ": it ended without a word")
                data += chunk
        return data.decode().strip()

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], self.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self._run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
            "the window manager to start")

    # Tearing down -----------------------------------------------------------

    def close(self):
        if self.app is not None and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(timeout=10 * TIMEOUT_SCALE)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        for process in reversed(self._processes):
            if process is self.app:
                continue
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10 * TIMEOUT_SCALE)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self._processes = []
        if getattr(self, "app_log", None):
            self.app_log.close()
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    # The window -------------------------------------------------------------

    def app_output(self):
        if not getattr(self, "app_log", None) or self.app_log.closed:
            return ""
        self.app_log.flush()
        self.app_log.seek(0)
        return self.app_log.read().decode(errors="replace")

    def _run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr}")
        return result.stdout

    def _find_window(self):
        if self.app.poll() is not None:
            raise AssertionError("the application ended early:\n" + self.app_output())
        found = self._run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                           "--name", "^Quintrel$"], check=False).split()
        return found[0] if found else None

    def focus_window(self):
        """Makes the window the active one, as a click on it would."""
        def active():
            self._run(["xdotool", "windowactivate", self.window], check=False)
            return self._run(["xdotool", "getactivewindow"], check=False).strip() == self.window
        wait_until(active, "the window to become active")

    def key(self, *keys):
        """Presses and releases each key in turn (xdotool's names: Tab,
        shift+Tab, Return, space, Right...) through XTest, into the window
        that has the keyboard."""
        self._run(["xdotool", "key", "--clearmodifiers", "--delay", "30"] + list(keys))

    def settings_text(self):
        path = os.path.join(self.config_dir, "Quintrel", "Quintrel.conf")
        try:
            with open(path, encoding="utf-8") as settings:
                return settings.read()
        except FileNotFoundError:
            return ""

    # The accessibility tree -------------------------------------------------

    def accessible_app(self):
        """The application's root in the AT-SPI tree, once it is there."""
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        def find():
            desktop = Atspi.get_desktop(0)
            # States and names are read afresh each time rather than from
            # libatspi's cache, which follows the window only through events.
            desktop.set_cache_mask(Atspi.Cache.NONE)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                try:
                    if child is not None and child.get_process_id() == self.app.pid:
                        child.set_cache_mask(Atspi.Cache.NONE)
                        return child
                except gi.repository.GLib.Error:
                    continue
            return None
        if self._atspi_app is None:
            self._atspi_app = wait_until(find, "the window on the accessibility bus", timeout=60)
        return self._atspi_app
