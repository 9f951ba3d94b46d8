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
import unittest

TIMEOUT_SCALE = float(os.environ.get("QUINTREL_TEST_TIMEOUT_SCALE", "1") or "1")


class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=30.0, interval=0.05):
    """Calls condition until it returns something true and returns that; fails
    naming `what` (a text or a function giving one) once the deadline passes.
    An accessible that goes away while it is read (a row made afresh) is
    read again on the next round."""
    from gi.repository import GLib
    deadline = time.monotonic() + timeout * TIMEOUT_SCALE
    while True:
        try:
            result = condition()
            gone = None
        except GLib.Error as error:
            result, gone = None, error
        if result:
            return result
        if time.monotonic() > deadline:
            said = what() if callable(what) else what
            raise Timeout("timed out waiting for " + said + (f" (last: {gone})" if gone else ""))
        # libatspi delivers its events on GLib's main context.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        time.sleep(interval)


def atspi():
    """libatspi's Python binding (Debian's gir1.2-atspi-2.0)."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


class _Started:
    """What starts processes as a context manager: _start() on entering, and
    close() on leaving, or at once when starting fails part way."""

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


class Desktop(_Started):
    """An X display with a window manager and a session bus that carries the
    accessibility bus. One per test process: libatspi keeps its connection to
    the first bus it meets. Use as a context manager; everything it started
    is stopped and its folders removed on leaving."""

    def __init__(self):
        self._processes = []
        self.root = None
        self.env = None

    def _start(self):
        self.root = tempfile.mkdtemp(prefix="quintrel-e2e-")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND", "AT_SPI"))
               and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")}
        env.update({"HOME": self.root, "XDG_RUNTIME_DIR": runtime, "LC_ALL": "C.UTF-8"})
        env["DISPLAY"] = self._start_xvfb(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_dbus(env)
        self.env = env
        # This process reads the accessibility tree over the same buses.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[key] = env[key]
        self._spawn(["openbox", "--sm-disable"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env, check=False),
            "the window manager to start")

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
        return ":" + read_line(read_end, "Xvfb to choose its display")

    def _start_dbus(self, env):
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                    env, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        return read_line(read_end, "the session bus to start")

    def close(self):
        for process in reversed(self._processes):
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
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def launch(self, app, args=(), settings=None, working_dir=None, extra_env=None):
        """The application on this desktop, with folders of its own."""
        return App(self, app, args, settings, working_dir, extra_env)


def run(command, env, check=True):
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed: {result.stderr}")
    return result.stdout


def read_line(fd, what):
    data = b""
    with os.fdopen(fd, "rb", buffering=0) as pipe:
        while not data.endswith(b"\n"):
            chunk = pipe.read(256)
            if not chunk:
                raise AssertionError("waiting for " + what + ": it ended without a word")
            data += chunk
    return data.decode().strip()


class App(_Started):
    """One run of the application on a desktop, with its own HOME, settings
    and runtime folder (so that it is the window rather than handing over to
    another). Use as a context manager: it is ended and its folders removed
    on leaving."""

    def __init__(self, desktop, app, args=(), settings=None, working_dir=None, extra_env=None):
        self.desktop = desktop
        self.app_path = app
        self.args = list(args)
        self.settings = settings or {}
        self.working_dir = working_dir
        self.extra_env = extra_env or {}
        self.root = None
        self.app = None
        self._atspi_app = None

    def _start(self):
        self.root = tempfile.mkdtemp(prefix="quintrel-app-", dir=self.desktop.root)
        folders = {name: os.path.join(self.root, name)
                   for name in ("home", "config", "data", "cache", "runtime")}
        for path in folders.values():
            os.makedirs(path)
        os.chmod(folders["runtime"], 0o700)
        self.config_dir = folders["config"]
        self.home = folders["home"]
        self._write_settings()

        env = dict(self.desktop.env)
        env.update({
            "HOME": folders["home"],
            "XDG_CONFIG_HOME": folders["config"],
            "XDG_DATA_HOME": folders["data"],
            "XDG_CACHE_HOME": folders["cache"],
            "XDG_RUNTIME_DIR": folders["runtime"],
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        env.update(self.extra_env)
        self.env = env
        self.app_log = open(os.path.join(self.root, "app.log"), "w+b")
        self.app = subprocess.Popen([self.app_path] + self.args, env=env,
                                    cwd=self.working_dir or folders["home"],
                                    stdout=self.app_log, stderr=subprocess.STDOUT)
        self.window = wait_until(self._find_window, lambda: "the window to map\n" + self.app_output(),
                                 timeout=60)
        # The pointer out of the window: where an earlier test left it, it
        # would hover a control and show its tooltip.
        self.move_pointer_out()

    def _write_settings(self):
        if not self.settings:
            return
        folder = os.path.join(self.config_dir, "Quintrel")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Quintrel.conf"), "w", encoding="utf-8") as out:
            out.write("[General]\n")
            for key, value in self.settings.items():
                out.write(f"{key}={value}\n")

    def close(self):
        self._atspi_app = None
        if self.app is not None and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(timeout=10 * TIMEOUT_SCALE)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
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
        return run(command, self.env, check)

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

    def key(self, *keys, delay_ms=30):
        """Presses and releases each key in turn (xdotool's names: Tab,
        shift+Tab, Return, space, Right...) through XTest, into the window
        that has the keyboard, delay_ms apart."""
        self._run(["xdotool", "key", "--clearmodifiers", "--delay", str(delay_ms)] + list(keys))

    def move_pointer_out(self):
        """The pointer to the screen's corner, away from the window."""
        self._run(["xdotool", "mousemove", "1020", "760"])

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
        Atspi = atspi()
        from gi.repository import GLib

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
                except GLib.Error:
                    continue  # an application that has just left
            return None
        if self._atspi_app is None:
            self._atspi_app = wait_until(find, "the window on the accessibility bus", timeout=60)
        return self._atspi_app

    def nodes(self, showing_only=True):
        """Every accessible in the window, depth first in the tree's order;
        by default only those on screen (hidden parts of panels stay in the
        tree)."""
        Atspi = atspi()
        from gi.repository import GLib
        found = []

        def walk(node):
            try:
                if node is None:
                    return
                if showing_only and node.get_role() != Atspi.Role.APPLICATION and \
                        not node.get_state_set().contains(Atspi.StateType.SHOWING):
                    return
                found.append(node)
                children = [node.get_child_at_index(index) for index in range(node.get_child_count())]
            except GLib.Error:
                return  # gone while it was read: the window changed under it
            for child in children:
                walk(child)
        walk(self.accessible_app())
        return found

    def find(self, role, name=None):
        """The showing accessibles of the role (a name such as "push button")
        and, when given, that name: a text said exactly, or a compiled
        regular expression the whole name matches."""
        return [node for node in self.nodes()
                if node.get_role_name() == role and (name is None or name_matches(node, name))]

    def wait_for(self, role, name):
        """The one showing accessible of that role and name, once it is there."""
        def one():
            matches = self.find(role, name)
            return matches[0] if len(matches) == 1 else None
        return wait_until(one, lambda: f"a {role} named {name!r}; showing: {self.describe()}")

    def focused(self):
        """The innermost accessible that has the keyboard focus, or None."""
        Atspi = atspi()
        innermost = None
        for node in self.nodes():
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                innermost = node
        return innermost

    def wait_for_focus(self, role, name):
        """Waits for the focus on the control of that role and name; a list
        has it when its current row has it."""
        def matches(node):
            return node is not None and node.get_role_name() == role and name_matches(node, name)

        def there():
            node = self.focused()
            if matches(node):
                return True
            return node is not None and node.get_role_name() == "list item" and matches(node.get_parent())
        wait_until(there, lambda: f"the focus on the {role} {name!r}, not on {describe(self.focused())}")

    def type_text(self, text):
        """Types the text with real keys, as a user would into a field."""
        self._run(["xdotool", "type", "--clearmodifiers", "--delay", "30", text])

    def describe(self):
        return "; ".join(describe(node) for node in self.nodes()
                         if node.get_role_name() not in ("label", "filler", "unknown"))

    def click(self, node):
        """A left click in the middle of the accessible, with the real pointer."""
        Atspi = atspi()
        box = node.get_extents(Atspi.CoordType.SCREEN)
        # The server takes XTest's motion and press in order; no wait
        # between them is needed (and --sync would hang on a pointer already
        # there).
        self._run(["xdotool", "mousemove", str(box.x + box.width // 2),
                   str(box.y + box.height // 2), "click", "1"])


def text_of(node):
    """What the accessible shows as text (its own Text interface, else its
    first child's: a combo box shows its choice in a text child)."""
    for candidate in [node] + [node.get_child_at_index(i) for i in range(node.get_child_count())]:
        text = candidate.get_text_iface() if candidate is not None else None
        if text is not None:
            return text.get_text(0, -1)
    return None


def name_matches(node, name):
    said = node.get_name()
    return bool(name.fullmatch(said)) if hasattr(name, "fullmatch") else said == name


def describe(node):
    if node is None:
        return "nothing"
    return f"{node.get_role_name()} {node.get_name()!r}"


def is_checked(node):
    Atspi = atspi()
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def make_click_track(ffmpeg, path, bpm, seconds=12):
    """A 10 ms burst of a 1 kHz tone on every beat, as the C++ tests make."""
    beat = 60.0 / bpm
    source = f"aevalsrc=if(lt(mod(t\\,{beat})\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0):s=44100:d={seconds}"
    subprocess.run([ffmpeg, "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-ac", "2", path],
                   check=True)


class DesktopTestCase(unittest.TestCase):
    """Tests that share one Desktop for the whole class (see Desktop)."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()
