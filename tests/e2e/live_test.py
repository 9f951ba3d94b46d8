# Audio In in the real window on the real sound server that scripts/test
# starts: a click track played into a source of the test's own, picked and
# listened to with the pointer, shows its first tempo as soon as six seconds
# of it are in; and the message of a Listen pressed while no server runs goes
# once the server is back. Stops the server: ctest runs it alone.
# Usage: live_test.py QUINTREL FFMPEG

import os
import re
import sys
import tempfile
import time
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_server  # noqa: E402
from quintrel_session import DesktopTestCase, make_click_track, text_of, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]

NO_SERVER = "No sound server is running. Start PulseAudio or PipeWire."
LISTENING = "Listening… the first tempo appears after about 6 seconds"
MEASURING = "Tempo of the last 10 seconds"
# The first analysis comes once six seconds are in, at the latest at the
# tick after them; the rest is room for a busy machine.
FIRST_TEMPO_BOUND_SECONDS = 6 + 1 + 1.5


class Live(DesktopTestCase):
    def setUp(self):
        sound_server.require_server(self)
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-live-")
        self.addCleanup(scratch.cleanup)
        self.clicks = os.path.join(scratch.name, "clicks.wav")
        make_click_track(FFMPEG, self.clicks, 120, seconds=40)
        self.name = f"quintrel-e2e-input-{os.getpid()}-{self.id().rsplit('.', 1)[-1][:20]}"

    def launch(self):
        return self.desktop.launch(APP, settings={"source": "Audio In"}, extra_env=sound_server.app_env())

    def pick_input(self, session, name):
        """Chooses the input in the Input picker with the pointer, opening
        the list again until the server's new source is in it."""
        def chosen():
            picker = session.wait_for("combo box", "Input")
            if text_of(picker) == name:
                return True
            if not session.find("menu item", name):
                if session.find("menu item"):
                    session.key("Escape")  # an older list, without it
                session.click(picker)
                return False
            session.click(session.wait_for("menu item", name))
            return False
        wait_until(chosen, lambda: f"the input {name!r} chosen: {session.describe()}", timeout=60)

    def status_line(self, session):
        texts = [node.get_name() for node in session.find("label")]
        return next((text for text in texts if text in (NO_SERVER, LISTENING, MEASURING)
                     or text.startswith(("Waiting for", "No signal", "No steady beat"))), None)

    def shown_tempo(self, session):
        said = re.match(r"(\d+\.\d) BPM", session.wait_for("label", "Tempo").get_description())
        return float(said.group(1)) if said else None

    def test_the_first_tempo_shows_once_six_seconds_are_in(self):
        with sound_server.Source(self.name) as source, self.launch() as session:
            session.focus_window()
            self.pick_input(session, self.name)
            # As a device gives its audio; then the music is on as Listen is pressed.
            source.wait_until_live()
            source.play(self.clicks)
            listen = session.wait_for("push button", "Listen")
            session.click(listen)
            clicked = time.monotonic()
            wait_until(lambda: self.shown_tempo(session), lambda: f"a tempo: {session.describe()}", timeout=30)
            seconds = time.monotonic() - clicked
            print(f"first tempo {seconds:.2f} s after Listen", file=sys.stderr)
            self.assertAlmostEqual(self.shown_tempo(session), 120.0, delta=1.0)
            self.assertEqual(self.status_line(session), MEASURING)
            self.assertLess(seconds, FIRST_TEMPO_BOUND_SECONDS)

    def test_the_no_server_message_goes_when_the_server_is_back(self):
        with sound_server.Source(self.name) as source, self.launch() as session:
            session.focus_window()
            self.pick_input(session, self.name)
            sound_server.stop_server()
            restarted = False
            try:
                wait_until(lambda: text_of(session.wait_for("combo box", "Input")) == "",
                           lambda: f"the input gone from the picker: {session.describe()}")
                session.click(session.wait_for("push button", "Listen"))
                wait_until(lambda: self.status_line(session) == NO_SERVER,
                           lambda: f"{NO_SERVER!r}, not {self.status_line(session)!r}")

                sound_server.start_server()
                restarted = True
                source.load()
                wait_until(lambda: self.status_line(session) != NO_SERVER,
                           lambda: f"the message gone without Listen pressed: {session.describe()}")
            finally:
                if not restarted:
                    sound_server.start_server()
            self.assertEqual(session.find("push button", "Stop"), [], "listening started by itself")
            session.wait_for("push button", "Listen")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
