import QtQuick
import QtQuick.Controls
import Quintrel

// The input level as a bar: a faint full-width track and a fill whose length
// and colour follow the level in decibels. The level comes held and falling
// back in steps a twentieth of a second apart (TempoStore.meterLevel); the
// bar jumps to each step, with no animation of its own to keep the window
// redrawing in between.
Item {
    id: root

    property real level: 0
    readonly property real fill: ViewRules.levelFill(level)
    readonly property color barColor: ViewRules.levelColour(level)
    readonly property string tooltipText: qsTr("Input level")

    implicitWidth: 100
    implicitHeight: 8

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.palette.windowText.r, root.palette.windowText.g, root.palette.windowText.b, 0.08)
    }

    Rectangle {
        id: bar
        objectName: "levelBar"
        height: parent.height
        width: root.width * root.fill
        radius: height / 2
        color: root.barColor
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.tooltipText
    ToolTip.delay: 600
}
