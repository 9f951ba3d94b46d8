import QtQuick
import QtQuick.Controls

// "Copied", shown for a moment after a copy. Sits where its parent puts it
// without taking room in any layout: a button gives it its place beside
// itself or uses `shown` to swap its own text.
Label {
    id: root

    // Shown for this long after each copy (a new copy starts it again).
    property int duration: 1500
    readonly property bool shown: hideTimer.running

    function show() {
        hideTimer.restart();
    }

    text: qsTr("Copied")
    font.pixelSize: 11
    visible: shown

    Timer {
        id: hideTimer
        interval: root.duration
    }
}
