import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quintrel

// Taps along with the beat, on the pad or with the space bar.
Item {
    id: root
    objectName: "tapPanel"
    required property TempoStore store

    readonly property color secondaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                    palette.windowText.b, 0.6)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // The space bar taps only while this panel exists; with a modifier it is
    // another sequence and does nothing. A held key is one tap, not a series.
    Shortcut {
        sequence: "Space"
        autoRepeat: false
        onActivated: root.store.registerTap()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        TapButtonStyle {
            id: tapPad
            objectName: "tapPad"
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            text: qsTr("TAP")
            font.family: ViewRules.readoutFontFamily
            font.pixelSize: 34
            font.weight: Font.Black
            // Tab reaches the pad; a click leaves the focus where it was.
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("Tap")
            Accessible.description: tapStatus.text
            onClicked: root.store.registerTap()

            Accessible.onPressAction: if (enabled) clicked()
            FocusRing { radius: 20 }
        }

        TapBarChoice {
            Layout.fillWidth: true
            visible: root.store.dances.shown
            dances: root.store.dances
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                id: tapStatus
                objectName: "tapStatus"
                Layout.fillWidth: true
                text: ViewRules.showsTapCount(root.store.tapCount)
                      ? qsTr("%1 taps · pause 3 seconds to start over").arg(root.store.tapCount)
                      : root.store.dances.beatsPerTap > 1
                        ? qsTr("Tap on the first beat of each bar, or press the space bar")
                        : qsTr("Tap along with the beat, or press the space bar")
                font.pixelSize: 13
                color: root.secondaryColor
                elide: Text.ElideRight
            }

            PushButton {
                objectName: "resetButton"
                text: qsTr("Reset")
                enabled: root.store.tapCount > 0
                // Reset disables itself: from the keyboard, the focus goes
                // back to the pad rather than out of the window.
                onClicked: {
                    const fromKeyboard = visualFocus;
                    root.store.resetTaps();
                    if (fromKeyboard)
                        tapPad.forceActiveFocus(Qt.TabFocusReason);
                }
            }
        }
    }
}
