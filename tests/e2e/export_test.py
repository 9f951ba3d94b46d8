# Export… on the real window, with real keys: the save dialog opens in the
# listed files' folder with a suggested name, a typed new name (its .csv
# added) writes the list there, and the same name again asks before
# replacing: Escape keeps the old file, Replace writes it.
# Usage: export_test.py QUINTREL FFMPEG

import os
import sys
import tempfile
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, make_click_track, text_of, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]


class Export(DesktopTestCase):
    def open_export(self, session):
        """Export… given the focus (as a screen reader's SetFocus) and pressed
        with Enter; the name field has the keys."""
        button = session.wait_for("push button", "Export…")
        actions = [button.get_action_name(index) for index in range(button.get_n_actions())]
        button.do_action(actions.index("SetFocus"))
        session.wait_for_focus("push button", "Export…")
        session.key("Return")
        session.wait_for("dialog", "Export…")
        session.wait_for_focus("text", "File name")
        return session.wait_for("text", "File name")

    def test_a_typed_new_name_saves_and_the_same_name_asks_before_replacing(self):
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-export-")
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        for name, bpm in (("one.wav", 96), ("two.wav", 128)):
            make_click_track(FFMPEG, os.path.join(folder, name), bpm)
        with self.desktop.launch(APP, args=["one.wav", "two.wav"], working_dir=folder,
                                 settings={"source": "File"}) as session:
            wait_until(lambda: session.find("push button", "Write Tags"),
                       lambda: f"the analysis to end: {session.describe()}", timeout=120)
            session.focus_window()

            name_field = self.open_export(session)
            self.assertEqual(text_of(name_field), "Tempi.csv", "the suggested name")
            # The name is selected up to its suffix: typing replaces it.
            session.type_text("night set")
            wait_until(lambda: text_of(name_field) == "night set.csv",
                       lambda: f"the typed name, not {text_of(name_field)!r}")
            session.key("Return")
            saved = os.path.join(folder, "night set.csv")
            wait_until(lambda: os.path.exists(saved) and not session.find("dialog", "Export…"),
                       lambda: f"{saved} written and the dialog closed; in the folder: {os.listdir(folder)}")
            with open(saved, encoding="utf-8") as csv:
                lines = csv.read().splitlines()
            self.assertTrue(lines[0].startswith("File,Tempo"), lines)
            self.assertEqual(sorted(line.split(",")[0] for line in lines[1:]), ["one.wav", "two.wav"])

            # The same name again: the question comes first, and Escape
            # leaves the file as it was.
            with open(saved, "w", encoding="utf-8") as old:
                old.write("old\n")
            session.wait_for_focus("push button", "Export…")
            session.key("Return")
            name_field = session.wait_for("text", "File name")
            session.wait_for_focus("text", "File name")
            session.key("ctrl+a")
            session.type_text("night set")
            wait_until(lambda: text_of(name_field) == "night set",
                       lambda: f"the typed name, not {text_of(name_field)!r}")
            session.key("Return")
            session.wait_for("dialog", "Replace?")
            session.wait_for_focus("push button", "Replace")
            session.key("Escape")
            session.wait_for_focus("text", "File name")
            with open(saved, encoding="utf-8") as kept:
                self.assertEqual(kept.read(), "old\n", "replaced without an answer")

            # Asked again, Enter on Replace writes the list over it.
            session.key("Return")
            session.wait_for_focus("push button", "Replace")
            session.key("Return")
            wait_until(lambda: open(saved, encoding="utf-8").read().startswith("File,Tempo"),
                       lambda: f"{saved} replaced, not {open(saved, encoding='utf-8').read()!r}")
            wait_until(lambda: not session.find("dialog", "Export…"), "the dialog to close")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
