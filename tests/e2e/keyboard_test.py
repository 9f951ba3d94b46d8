# The window with the keyboard alone, real keys through XTest into the real
# window under a window manager: Tab walks every control in the order laid
# out and back, the source picker's arrows switch the source with the panel
# in step, Enter and Space press buttons (and the space bar still taps), and
# the list keeps its arrow keys after a click on the read-out's buttons, and
# a question keeps the keys among its buttons.
# Usage: keyboard_test.py QUINTREL FFMPEG

import os
import re
import sys
import tempfile
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, describe, is_checked, make_click_track, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]

FOOTER = [("combo box", "Tempo range"), ("check box", "Dances"), ("push button", "Donate")]
READOUT_BUTTONS = [("push button", "Half the tempo"), ("push button", "Double the tempo"),
                   ("push button", "Copy the tempo")]
# Whichever order it shows.
SORT_PICKER = re.compile(r"Sort: .+")
# What shows which panel is up.
PANEL_MARKS = {"Tap": ("push button", "Tap"), "File": ("push button", "Choose File…"),
               "Audio In": ("push button", "Listen")}


class Keyboard(DesktopTestCase):
    def walk(self, session, expected, forward="Tab"):
        """Presses the key once per stop and checks that the focus lands on
        each in turn."""
        for role, name in expected:
            session.key(forward)
            session.wait_for_focus(role, name)

    def tap_status(self, session):
        labels = [node.get_name() for node in session.find("label")]
        return next((text for text in labels if "taps" in text or "space bar" in text), "")

    def assert_source(self, session, source):
        """The picker shows the source, its panel is up, and it is the
        setting."""
        def in_step():
            chosen = [node.get_name() for node in session.find("page tab") if is_checked(node)]
            focused = session.focused()
            return chosen == [source] and session.find(*PANEL_MARKS[source]) \
                and focused is not None and focused.get_name() == source
        wait_until(in_step, lambda: f"the picker, its focus and the panel on {source}: "
                                    f"focus on {describe(session.focused())}; {session.describe()}")
        for other, mark in PANEL_MARKS.items():
            if other != source:
                self.assertEqual(session.find(*mark), [], f"{other}'s panel is up beside {source}'s")
        wait_until(lambda: f"source={source}\n" in session.settings_text(),
                   lambda: f"source={source} in the settings: {session.settings_text()!r}")

    def test_tab_walks_the_tap_panel_in_order_and_enter_and_space_press(self):
        with self.desktop.launch(APP, settings={"source": "Tap"}) as session:
            session.focus_window()
            # Without a tempo the read-out's buttons are disabled, and
            # without taps Reset is: neither is a stop.
            stops = [("page tab", "Tap"), ("push button", "Tap")] + FOOTER
            self.walk(session, stops)
            self.walk(session, stops[:1])  # round again to the picker
            self.walk(session, stops[::-1], forward="shift+Tab")

            # The pad: Enter presses it, and so does the space bar, once per
            # press. The keys go in one go, well within the taps' 3 seconds;
            # once the focus has reached Reset behind them, the window has
            # taken them all (the X server delivers in order), so the count
            # is final.
            self.walk(session, [stops[1]])
            session.key("Return", "space", "KP_Enter", "space")
            self.walk(session, [("push button", "Reset")])
            self.assertTrue(self.tap_status(session).startswith("4 taps"),
                            f"one tap per key, not {self.tap_status(session)!r}")

            # Enter presses Reset.
            session.key("Return")
            wait_until(lambda: "space bar" in self.tap_status(session),
                       lambda: f"the taps reset by Enter, not {self.tap_status(session)!r}")
            # Reset is disabled now: the focus is back on the pad, and moves
            # on along the layout.
            session.wait_for_focus("push button", "Tap")
            self.walk(session, FOOTER)

    def test_the_pickers_arrows_switch_the_source_and_its_panel(self):
        with self.desktop.launch(APP, settings={"source": "Tap"}) as session:
            session.focus_window()
            self.walk(session, [("page tab", "Tap")])
            self.assert_source(session, "Tap")
            for key, source in (("Right", "File"), ("Right", "Audio In"), ("Right", "Audio In"),
                                ("Left", "File"), ("Left", "Tap"), ("Left", "Tap")):
                with self.subTest(key=key, source=source):
                    session.key(key)
                    self.assert_source(session, source)
            # The picker is one stop, whichever segment is chosen; its
            # panel's controls follow it.
            session.key("Right", "Right")
            self.assert_source(session, "Audio In")
            self.walk(session, [("combo box", "Input")])
            self.walk(session, [("page tab", "Audio In")], forward="shift+Tab")
            session.key("Left")
            self.assert_source(session, "File")
            self.walk(session, [("push button", "Choose File…")] + FOOTER + [("page tab", "File")])

    def test_tab_walks_the_list_and_it_keeps_its_arrows_after_the_readout_buttons(self):
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-keys-")
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        bpms = {"a slow.wav": 96, "b middle.wav": 120, "c fast.wav": 140}
        for name, bpm in bpms.items():
            make_click_track(FFMPEG, os.path.join(folder, name), bpm)
        with self.desktop.launch(APP, args=list(bpms), working_dir=folder,
                                 settings={"source": "File"}) as session:
            wait_until(lambda: session.find("push button", "Write Tags"),
                       lambda: f"the analysis to end: {session.describe()}", timeout=120)
            session.focus_window()
            readout = session.wait_for("label", "Tempo")

            def shown():
                said = re.match(r"(\d+\.\d) BPM", readout.get_description())
                return float(said.group(1)) if said else None

            def shows(name):
                return lambda: shown() is not None and abs(shown() - bpms[name]) < 1.5

            # No row is chosen yet: the read-out's buttons are no stops.
            list_stops = [("push button", "Write Tags"), ("list", "Files"), ("combo box", SORT_PICKER),
                          ("push button", "Sort direction"), ("push button", "Copy All"),
                          ("push button", "Export…"), ("push button", "Clear"), ("push button", "Choose File…")]
            self.walk(session, [("page tab", "File")] + list_stops + FOOTER + [("page tab", "File")])

            # Down on the list chooses its first row, whose tempo the read-out shows.
            self.walk(session, [("push button", "Write Tags"), ("list", "Files")])
            session.key("Down")
            wait_until(shows("a slow.wav"), lambda: f"the first row's tempo, not {readout.get_description()!r}")

            # With a tempo, the read-out's buttons are stops after the picker;
            # Enter on ×2 doubles the tempo.
            first = shown()
            self.walk(session, list_stops[2:] + FOOTER + [("page tab", "File")] + READOUT_BUTTONS[:2])
            session.key("Return")
            wait_until(lambda: shown() is not None and abs(shown() - 2 * first) < 0.15,
                       lambda: f"{2 * first:.1f} from Enter on ×2, not {readout.get_description()!r}")

            # Back to the list; a click on ÷2 leaves it the focus, so Down
            # moves on to the second row.
            self.walk(session, [READOUT_BUTTONS[2], ("push button", "Write Tags"), ("list", "Files")])
            session.click(session.wait_for(*READOUT_BUTTONS[0]))
            session.wait_for_focus("list", "Files")
            session.key("Down")
            wait_until(shows("b middle.wav"),
                       lambda: f"the second row's tempo after Down, not {readout.get_description()!r}")
            session.click(session.wait_for(*READOUT_BUTTONS[1]))
            session.key("Up")
            wait_until(shows("a slow.wav"),
                       lambda: f"the first row's tempo after Up, not {readout.get_description()!r}")

            # Enter on Write Tags asks first; the question keeps Tab among its
            # buttons, and Escape closes it with the focus back where it was.
            self.walk(session, [("push button", "Write Tags")], forward="shift+Tab")
            session.key("Return")
            session.wait_for_focus("dialog", "Write Tags")
            self.walk(session, [("push button", "Cancel"), ("push button", "Write"), ("push button", "Cancel")])
            session.key("Escape")
            session.wait_for_focus("push button", "Write Tags")
            wait_until(lambda: not session.find("dialog", "Write Tags"), "the question to close")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
