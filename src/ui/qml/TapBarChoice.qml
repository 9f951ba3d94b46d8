import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quintrel

// With the Dances option on: taps mark bars instead of beats, of 3 or 4
// beats each; the read-out then counts the beats.
RowLayout {
    id: root
    objectName: "tapBarChoice"
    required property DanceSetting dances

    spacing: 4

    component Choice: RadioButton {
        id: choice
        required property int beats
        text: String(beats)
        font.pixelSize: 12
        padding: 2
        enabled: root.dances.tapPerBar
        checked: root.dances.beatsPerBar === beats
        // Tab reaches it; a click leaves the focus where it was.
        focusPolicy: Qt.TabFocus
        onToggled: if (checked) root.dances.beatsPerBar = beats
        Accessible.name: qsTr("%1 beats per bar").arg(beats)
        Accessible.onPressAction: {
            if (enabled && !checked) {
                toggle();
                toggled();
            }
        }
        FocusRing {}
    }

    CheckBox {
        id: perBar
        objectName: "tapPerBar"
        text: qsTr("Tap once per bar")
        font.pixelSize: 12
        padding: 2
        focusPolicy: Qt.TabFocus
        checked: root.dances.tapPerBar
        onToggled: root.dances.tapPerBar = checked
        Accessible.name: qsTr("Tap once per bar")
        Accessible.onPressAction: {
            if (enabled) {
                toggle();
                toggled();
            }
        }
        FocusRing {}
    }
    Item { Layout.fillWidth: true }
    Label {
        text: qsTr("Beats per bar")
        font.pixelSize: 12
        enabled: root.dances.tapPerBar
        opacity: enabled ? 1 : 0.5
    }
    Choice {
        objectName: "beatsPerBar3"
        beats: 3
    }
    Choice {
        objectName: "beatsPerBar4"
        beats: 4
    }
}
