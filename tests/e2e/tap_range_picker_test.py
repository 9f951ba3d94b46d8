# The space bar after the mouse: a tempo range picked with the pointer from
# the footer's picker on the Tap panel leaves the picker with the focus, and
# the real window must still tap on every space, never open the picker nor
# pick another range with it, whether the pointer went away or stayed where
# the list was.
# Usage: tap_range_picker_test.py QUINTREL FFMPEG

import os
import re
import sys
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, describe, text_of, wait_until  # noqa: E402

APP = sys.argv[1]

RANGE = "80–160"
TAPS = 10
# 500 ms apart: 120 BPM.
TAP_SPACING_MS = 500


def range_setting(settings):
    found = re.search(r"^tempoRange=(.*)$", settings, re.MULTILINE)
    return found.group(1) if found else None


class TapAfterRangePicker(DesktopTestCase):
    def tap_status(self, session):
        labels = [node.get_name() for node in session.find("label")]
        return next((text for text in labels if "taps" in text or "space bar" in text), "")

    def shown_tempo(self, session):
        said = re.match(r"(\d+\.\d) BPM", session.wait_for("label", "Tempo").get_description())
        return float(said.group(1)) if said else None

    def pick_range_with_the_mouse(self, session):
        picker = session.wait_for("combo box", "Tempo range")
        session.click(picker)
        entry = session.wait_for("menu item", RANGE)
        session.click(entry)
        wait_until(lambda: not session.find("menu item", RANGE),
                   lambda: f"the picker's list to close: {session.describe()}")
        wait_until(lambda: range_setting(session.settings_text()),
                   lambda: f"the range saved: {session.settings_text()!r}")
        return range_setting(session.settings_text())

    def check_spaces_tap(self, pointer_away):
        with self.desktop.launch(APP, settings={"source": "Tap"}) as session:
            session.focus_window()
            saved = self.pick_range_with_the_mouse(session)
            if pointer_away:
                session.move_pointer_out()

            session.key(*(["space"] * TAPS), delay_ms=TAP_SPACING_MS)
            wait_until(lambda: self.tap_status(session).startswith(f"{TAPS} taps"),
                       lambda: f"{TAPS} taps, not {self.tap_status(session)!r}; showing: {session.describe()}")
            tempo = self.shown_tempo(session)
            self.assertIsNotNone(tempo, "no tempo on show")
            self.assertAlmostEqual(tempo, 120.0, delta=1.5)
            self.assertEqual(session.find("menu item", RANGE), [], "a space opened the picker's list")
            self.assertEqual(range_setting(session.settings_text()), saved, "a space picked another range")
            picker = session.wait_for("combo box", "Tempo range")
            self.assertEqual(text_of(picker), RANGE, f"the picker shows another range: {describe(picker)}")

    def test_ten_spaces_tap_120_with_the_pointer_moved_away(self):
        self.check_spaces_tap(pointer_away=True)

    def test_ten_spaces_tap_120_with_the_pointer_left_over_the_list(self):
        self.check_spaces_tap(pointer_away=False)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
