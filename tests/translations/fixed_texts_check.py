#!/usr/bin/env python3
"""Fails on a text the window shows that does not go through the translations.

QML: a string literal in the value of a property that shows text (text:,
title:, ToolTip.text:, Accessible.name: and the like) outside qsTr().
C++: a string literal in the window's parts that reads as words (a capital,
then a space and more) outside tr(), translate() and QT_TRANSLATE_NOOP().
Usage: fixed_texts_check.py SOURCE_ROOT [FILE...]
"""
import re
import sys
from pathlib import Path

# The parts whose texts the window shows (as the translations' lupdate reads).
PARTS = ["src/state", "src/ui", "src/live", "src/input", "src/library"]

SHOWN_PROPERTIES = re.compile(
    r"(?:^|[{;])\s*(?:readonly\s+)?(?:property\s+string\s+)?"
    r"(text|title|placeholderText|ToolTip\.text|Accessible\.name|Accessible\.description|"
    r"tooltipText|displayText|label|sentence)\s*:\s*(.*)$")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
TRANSLATED_CALL = re.compile(r'\b(?:qsTr|qsTranslate|tr|translate|QT_TRANSLATE_NOOP|QT_TR_NOOP|QT_TR_N_NOOP)\s*\(')

# Literals that are no words to translate.
QML_EXCEPTIONS = {
    "Quintrel",  # the application's name
}
CPP_EXCEPTIONS = [
    # Data formats: the CSV header, the clipboard's table and settings keys stay English.
    (re.compile(r"state/list/file_list_export\.cpp$"), None),
    # The command line's --help and --version, printed before any window.
    (re.compile(r"ui/main\.cpp$"), re.compile(r"addPositionalArgument|setApplicationDescription|Measures the tempo")),
    # Names the sound server shows for our stream, in its own tools.
    (re.compile(r"input/pulse/pulse_backend\.cpp$"), None),
    # The Qt-free parts: their texts are the command line's, in English; the
    # window translates those it shows where it shows them (state/shown_texts.cpp).
    (re.compile(r"^src/(input|library|live)/"), None),
    # Raw values, keyed by their English text: translated where shown.
    (re.compile(r"state/(source|readout/confidence_level|readout/readout)\.cpp$"), None),
]
CPP_WORDS = re.compile(r"^[A-Z][a-z']+[ ,:;]\s*\S")
CPP_IGNORED_LINE = re.compile(
    r"qWarning|qDebug|qInfo|qCritical|std::cerr|objectName|setProperty|QStringLiteral\(\"[a-z]|^\s*//|^\s*\*|#include")


def has_words(text):
    return re.search(r"[A-Za-z]{2}", text) is not None


def literals_outside_translation(value):
    """The string literals in `value` that no translation call encloses."""
    found = []
    depth_of_call = []
    depth = 0
    i = 0
    while i < len(value):
        match = TRANSLATED_CALL.match(value, i)
        if match and (i == 0 or not (value[i - 1].isalnum() or value[i - 1] == "_")):
            depth += 1
            depth_of_call.append(depth)
            i = match.end()
            continue
        c = value[i]
        if c == '"':
            end = STRING.match(value, i)
            if not end:
                break
            if not depth_of_call:
                found.append(end.group(1))
            i = end.end()
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            if depth_of_call and depth_of_call[-1] == depth:
                depth_of_call.pop()
            depth -= 1
        i += 1
    return found


def check_qml(path, relative):
    problems = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = SHOWN_PROPERTIES.search(line)
        if not match:
            continue
        for text in literals_outside_translation(match.group(2)):
            if has_words(text) and text not in QML_EXCEPTIONS:
                problems.append(f"{relative}:{number}: \"{text}\" is shown without qsTr()")
    return problems


def check_cpp(path, relative):
    for file_pattern, line_pattern in CPP_EXCEPTIONS:
        if file_pattern.search(relative) and line_pattern is None:
            return []
    problems = []
    lines = path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, 1):
        if CPP_IGNORED_LINE.search(line):
            continue
        if any(f.search(relative) and l and l.search(line) for f, l in CPP_EXCEPTIONS):
            continue
        # A call's text may be on the lines after its opening.
        statement = line
        previous = number - 2
        while previous >= 0 and lines[previous].rstrip().endswith(("(", ",", "\"")):
            statement = lines[previous] + " " + statement
            previous -= 1
        for text in literals_outside_translation(statement):
            if CPP_WORDS.match(text) and f'"{text}"' in line:
                problems.append(f"{relative}:{number}: \"{text}\" is shown without tr()")
    return problems


def main():
    root = Path(sys.argv[1])
    files = [Path(f) for f in sys.argv[2:]]
    if not files:
        for part in PARTS:
            files += sorted((root / part).rglob("*.qml")) + sorted((root / part).rglob("*.cpp"))
    problems = []
    for path in files:
        relative = str(path.resolve().relative_to(root.resolve())) if path.is_absolute() or (root / path).exists() else str(path)
        path = path if path.is_absolute() else root / path
        if path.suffix == ".qml":
            problems += check_qml(path, relative)
        else:
            problems += check_cpp(path, relative)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} fixed texts outside the translations: mark them with tr()/qsTr(), "
              "or add them to the exceptions here with the reason.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
