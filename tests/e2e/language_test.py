# The real window started in German and in Japanese (LANG, as a desktop
# session sets it), read through AT-SPI: the picker, buttons, a picker's
# choice, the list's rows with their confidence in words, and a plural, all
# in the language; the tempo keeps its full stop.
# Usage: language_test.py QUINTREL FFMPEG

import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, make_click_track, text_of, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]

LANGUAGES = {
    "de_DE.UTF-8": {
        "picker": ["Tap", "Datei", "Audioeingang"],
        "buttons": ["Datei wählen…", "Halbes Tempo", "Tempo kopieren", "Tags schreiben"],
        "range": ("Tempobereich", "Beliebig"),
        "list": "Dateien",
        "confidence": "Gleichmäßiger Beat|Ziemlich sicher",
        "write_tags": "Tags schreiben",
        "plural": "Das Tempo in 2 Dateien schreiben?",
        "cancel": "Abbrechen",
    },
    "ja_JP.UTF-8": {
        "picker": ["タップ", "ファイル", "オーディオ入力"],
        "buttons": ["ファイルを選択…", "テンポを半分に", "テンポをコピー", "タグを書き込む"],
        "range": ("テンポ範囲", "指定なし"),
        "list": "ファイル",
        "confidence": "安定したビート|ほぼ確実",
        "write_tags": "タグを書き込む",
        "plural": "2 個のファイルにテンポを書き込みますか?",
        "cancel": "キャンセル",
    },
}


class Languages(DesktopTestCase):
    def test_the_window_speaks_the_systems_language(self):
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-language-")
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        names = ["one.wav", "two.wav"]
        for name, bpm in zip(names, (96, 128)):
            make_click_track(FFMPEG, os.path.join(folder, name), bpm)
        for lang, texts in LANGUAGES.items():
            # LC_ALL and LANGUAGE would win over LANG: a session sets neither.
            with self.subTest(lang=lang), \
                    self.desktop.launch(APP, args=names, working_dir=folder, settings={"source": "File"},
                                        extra_env={"LANG": lang, "LC_ALL": "", "LANGUAGE": ""}) as session:
                for tab in texts["picker"]:
                    session.wait_for("page tab", tab)
                wait_until(lambda: session.find("push button", texts["write_tags"]),
                           lambda: f"the analysis to end: {session.describe()}", timeout=120)
                for button in texts["buttons"]:
                    session.wait_for("push button", button)
                range_name, range_choice = texts["range"]
                self.assertEqual(text_of(session.wait_for("combo box", range_name)), range_choice)

                files = session.wait_for("list", texts["list"])
                rows = [files.get_child_at_index(i).get_name() for i in range(files.get_child_count())
                        if files.get_child_at_index(i).get_role_name() == "list item"]
                row = re.compile(r"(one|two)\.wav, \d+\.\d BPM, (" + texts["confidence"] + ")")
                self.assertEqual(len(rows), 2, rows)
                for spoken in rows:
                    self.assertRegex(spoken, row)

                session.click(session.wait_for("push button", texts["write_tags"]))
                wait_until(lambda: [node for node in session.nodes() if node.get_name() == texts["plural"]],
                           lambda: f"the question {texts['plural']!r}: {session.describe()}")
                session.click(session.wait_for("push button", texts["cancel"]))
                wait_until(lambda: not [node for node in session.nodes() if node.get_name() == texts["plural"]],
                           lambda: f"the question closed: {session.describe()}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
