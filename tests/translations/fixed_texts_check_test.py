#!/usr/bin/env python3
"""The fixed-text check finds what it is for, and lets pass what is translated."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import fixed_texts_check as check  # noqa: E402

QML = '''Item {
    title: "Quintrel"
    Label { text: qsTr("Listen") }
    Label { text: "Listen now" }
    Label { text: busy ? qsTr("Analysing…") : "Idle" }
    Label { text: qsTr("Saved to %1").arg(name) }
    Label { text: qsTr("%1 of %2").arg(count).arg("files") }
    Button { ToolTip.text: "Copy the tempo" }
    Label { Accessible.name: "Input level" }
    Label { text: " " }
    Label { text: "\\u2193" }
    Label { objectName: "tapButton" }
}
'''
CPP = '''QString a() { return tr("Write the tempo"); }
QString b() { return QStringLiteral("No tempo here"); }
QString c() { return QCoreApplication::translate("Errors",
    "This file is empty."); }
QString d() { return QStringLiteral("bpm"); }
'''


class FixedTextsCheckTest(unittest.TestCase):
    def problems(self, name, text):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            found = check.check_qml(path, name) if name.endswith(".qml") else check.check_cpp(path, name)
        return [problem.split(": ", 1)[1] for problem in found]

    def test_qml_texts_outside_qstr_are_found(self):
        self.assertEqual(self.problems("View.qml", QML), [
            '"Listen now" is shown without qsTr()',
            '"Idle" is shown without qsTr()',
            '"files" is shown without qsTr()',
            '"Copy the tempo" is shown without qsTr()',
            '"Input level" is shown without qsTr()',
        ])

    def test_cpp_words_outside_tr_are_found(self):
        self.assertEqual(self.problems("src/state/part.cpp", CPP), ['"No tempo here" is shown without tr()'])

    def test_excepted_files_pass(self):
        self.assertEqual(self.problems("src/input/x.cpp", CPP), [])


if __name__ == "__main__":
    unittest.main()
