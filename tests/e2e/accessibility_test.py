# The window as a screen reader sees it, through AT-SPI on a private bus:
# every control found by its role and name, the read-out's value and
# confidence, the list's rows, and buttons pressed through their action.
# Usage: accessibility_test.py QUINTREL FFMPEG

import os
import re
import sys
import tempfile
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, describe, is_checked, make_click_track, text_of, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]

PICKER = [("page tab", "Tap"), ("page tab", "File"), ("page tab", "Audio In")]
READOUT_BUTTONS = [("push button", "Half the tempo"), ("push button", "Double the tempo"),
                   ("push button", "Copy the tempo")]
FOOTER = [("combo box", "Tempo range"), ("check box", "Dances"), ("push button", "Donate")]
PANELS = {
    "Tap": [("push button", "Tap"), ("push button", "Reset")],
    "File": [("push button", "Choose File…")],
    "Audio In": [("combo box", "Input"), ("push button", "Listen"),
                 ("push button", "Look for audio inputs again")],
}
CONTROL_ROLES = {"push button", "page tab", "combo box", "list", "list item", "check box",
                 "radio button", "link", "chart", "slider", "spin button", "toggle button"}


class Accessibility(DesktopTestCase):
    def assert_controls(self, session, expected):
        def missing():
            return [control for control in expected if len(session.find(*control)) != 1]
        wait_until(lambda: not missing(), lambda: f"each of {missing()} once among: {session.describe()}")
        for node in session.nodes():
            if node.get_role_name() in CONTROL_ROLES:
                self.assertNotEqual(node.get_name().strip(), "", f"a {node.get_role_name()} without a name")

    def readout(self, session):
        return session.wait_for("label", "Tempo")

    def test_every_panel_names_its_controls(self):
        for source in PANELS:
            with self.subTest(source=source), \
                    self.desktop.launch(APP, settings={"source": source}) as session:
                self.assert_controls(session, PICKER + READOUT_BUTTONS + PANELS[source] + FOOTER)
                checked = [node.get_name() for node in session.find("page tab") if is_checked(node)]
                self.assertEqual(checked, [source])
                self.assertEqual(self.readout(session).get_description(), "No tempo")
                # A picker tells its choice as well as its name.
                self.assertEqual(text_of(session.wait_for("combo box", "Tempo range")), "Any")

    def test_the_list_tells_its_rows_and_the_readout_its_value(self):
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-a11y-")
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        make_click_track(FFMPEG, os.path.join(folder, "ninety six.wav"), 96)
        make_click_track(FFMPEG, os.path.join(folder, "one twenty.wav"), 120)
        with open(os.path.join(folder, "broken.wav"), "wb") as broken:
            broken.write(b"not audio at all" * 64)
        names = ["ninety six.wav", "one twenty.wav", "broken.wav"]
        with self.desktop.launch(APP, args=names, working_dir=folder, settings={"source": "File"}) as session:
            files = session.wait_for("list", "Files")

            def rows():
                items = [files.get_child_at_index(index) for index in range(files.get_child_count())]
                spoken = [item.get_name() for item in items if item.get_role_name() == "list item"]
                return spoken if len(spoken) == 3 and not any("Analysing" in row or "Waiting" in row
                                                              for row in spoken) else None
            spoken = wait_until(rows, lambda: f"three analysed rows: {session.describe()}", timeout=120)
            # Each row by its name, in whichever order the list sorts.
            by_file = {name: [row for row in spoken if row.startswith(name + ", ")] for name in names}
            for name, rows_named in by_file.items():
                self.assertEqual(len(rows_named), 1, f"one row for {name}: {spoken}")
            tempo = r"(\d+\.\d) BPM, (Steady beat|Fairly sure)"
            slow = re.fullmatch(r"ninety six\.wav, " + tempo, by_file["ninety six.wav"][0])
            fast = re.fullmatch(r"one twenty\.wav, " + tempo, by_file["one twenty.wav"][0])
            self.assertTrue(slow, spoken)
            self.assertTrue(fast, spoken)
            self.assertAlmostEqual(float(slow.group(1)), 96, delta=1)
            self.assertAlmostEqual(float(fast.group(1)), 120, delta=1)
            broken = by_file["broken.wav"][0]
            self.assertRegex(broken, r"^broken\.wav, \S.*")
            self.assertNotRegex(broken, "BPM")

            self.assert_controls(session, PICKER + READOUT_BUTTONS + [
                ("push button", "Write Tags"), ("combo box", re.compile(r"Sort: .+")),
                ("push button", "Sort direction"), ("push button", "Copy All"),
                ("push button", "Export…"), ("push button", "Clear"), ("push button", "Choose File…")
            ] + FOOTER)

            # A click on the second row shows its tempo, with its confidence,
            # in the read-out; ÷2, pressed through its action, halves it.
            session.click(session.wait_for("list item", fast.group(0)))
            readout = self.readout(session)
            wait_until(lambda: readout.get_description() == f"{fast.group(1)} BPM, {fast.group(2)}",
                       lambda: f"the read-out to say {fast.group(0)}, not {readout.get_description()!r}")
            halve = session.wait_for("push button", "Half the tempo")
            self.assertEqual(halve.get_action_name(0), "Press")
            halve.do_action(0)
            halved = f"{float(fast.group(1)) / 2:.1f} BPM"
            wait_until(lambda: readout.get_description().startswith(halved),
                       lambda: f"the read-out to say {halved}, not {describe(readout)} "
                               f"{readout.get_description()!r}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
