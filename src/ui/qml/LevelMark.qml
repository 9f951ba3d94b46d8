import QtQuick
import QtQuick.Controls
import Quintrel

// A list row's mark while the level of its tempo is in doubt ("?"), or
// after another reading was taken for it ("✓"): its readings on hover, and
// a click that takes the strongest other one, or goes back to the tempo found.
Label {
    id: root

    required property bool levelDoubt
    required property bool readingTaken
    required property string readingsText
    required property color markColor
    readonly property bool hovered: hover.hovered

    signal switched()

    visible: levelDoubt || readingTaken
    text: readingTaken ? qsTr("taken") : qsTr("level?")
    font.pixelSize: 10
    color: markColor
    leftPadding: 4
    rightPadding: 4
    background: Rectangle {
        radius: 3
        color: "transparent"
        border.width: 1
        border.color: root.markColor
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.readingTaken ? qsTr("Reading taken") : qsTr("Level in doubt")
    Accessible.description: root.readingsText
    Accessible.onPressAction: root.switched()

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.switched()
    }
    ToolTip.visible: hover.hovered && root.readingsText !== ""
    ToolTip.text: root.readingsText
    ToolTip.delay: 300
}
