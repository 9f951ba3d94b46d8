// The English texts of the Qt-free parts that the window shows translated:
// marked here for lupdate, under the context that translates them where they
// are shown. The command line shows them in English. The tests check that
// every source, channel mode, confidence and fixed error has a translation.

#include <QtGlobal>

namespace quintrel {

namespace {

[[maybe_unused]] constexpr const char* shownTexts[] = {
    // The source picker's names (stored in English), and the tempo ranges'
    // "Any" (the rest are numbers), as ContentView and BPMDisplay show them.
    QT_TRANSLATE_NOOP("ContentView", "Tap"),
    QT_TRANSLATE_NOOP("ContentView", "File"),
    QT_TRANSLATE_NOOP("ContentView", "Audio In"),
    QT_TRANSLATE_NOOP("ContentView", "Any"),
    QT_TRANSLATE_NOOP("BPMDisplay", "Any"),
    // The channel picker.
    QT_TRANSLATE_NOOP("InputPanel", "Stereo (1+2)"),
    QT_TRANSLATE_NOOP("InputPanel", "Mono: input 1"),
    QT_TRANSLATE_NOOP("InputPanel", "Mono: input 2"),
    // The confidence in words.
    QT_TRANSLATE_NOOP("quintrel::ViewRules", "Steady beat"),
    QT_TRANSLATE_NOOP("quintrel::ViewRules", "Fairly sure"),
    QT_TRANSLATE_NOOP("quintrel::ViewRules", "Uncertain: no clear beat"),
    // Errors with fixed texts (shownError). Those that carry a detail of
    // their own (a system's message, a name) show in English.
    QT_TRANSLATE_NOOP("Errors", "This file can't be read as audio."),
    QT_TRANSLATE_NOOP("Errors", "This file can't be found."),
    QT_TRANSLATE_NOOP("Errors", "You don't have permission to read this file."),
    QT_TRANSLATE_NOOP("Errors", "This is a folder, not a file."),
    QT_TRANSLATE_NOOP("Errors", "This file is empty."),
    QT_TRANSLATE_NOOP("Errors", "This doesn't look like an audio file."),
    QT_TRANSLATE_NOOP("Errors", "This file's audio is in a format Quintrel can't decode."),
    QT_TRANSLATE_NOOP("Errors", "This file is damaged or cut off."),
    QT_TRANSLATE_NOOP("Errors", "The drive holding this file reported a read error."),
    QT_TRANSLATE_NOOP("Errors", "Something went wrong while reading this file."),
    QT_TRANSLATE_NOOP("Errors", "This input can't be opened. Check that it's connected."),
    QT_TRANSLATE_NOOP("Errors", "Allow Quintrel under System Settings \u2192 Privacy & Security \u2192 Microphone."),
    QT_TRANSLATE_NOOP("Errors", "No sound server is running. Start PulseAudio or PipeWire."),
    QT_TRANSLATE_NOOP("Errors", "PipeWire is running without its PulseAudio service (pipewire-pulse)."),
    QT_TRANSLATE_NOOP("Errors", "This file doesn't exist."),
    QT_TRANSLATE_NOOP("Errors", "This is not a regular file."),
    QT_TRANSLATE_NOOP("Errors", "The file is read-only. The file was left as it was."),
    QT_TRANSLATE_NOOP("Errors", "This file belongs to another user; its tempo was not written."),
    QT_TRANSLATE_NOOP("Errors", "This file belongs to a group this user is not in; its tempo was not written."),
};

} // namespace

} // namespace quintrel
