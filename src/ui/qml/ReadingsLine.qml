import QtQuick
import QtQuick.Controls
import Quintrel

// Under the read-out's buttons, while the level of a file's or the live
// tempo is in doubt: the other readings the beat may be counted at, each
// taken with a click or Ctrl+1, Ctrl+2, Ctrl+3. Once one of a file's is
// taken, the way back to the tempo found (Ctrl+0); a live one is counted at
// from then on through the read-out's factor.
Row {
    id: root
    objectName: "readingsLine"

    required property TempoStore store
    required property color secondaryColor

    readonly property var readings: store.readout.otherReadings
    readonly property var found: store.readout.foundTempo
    readonly property bool taken: found !== undefined

    visible: readings.length > 0 || taken
    spacing: 6

    function take(index) {
        if (!root.taken && index < root.readings.length && !root.store.readout.takeLiveReading(root.readings[index]))
            root.store.file.takeReading(root.readings[index]);
    }

    Label {
        objectName: "readingsLead"
        anchors.verticalCenter: parent.verticalCenter
        text: root.taken ? qsTr("Your reading") : qsTr("or")
        font.pixelSize: 11
        color: root.secondaryColor
    }
    Repeater {
        model: root.taken ? [] : root.readings

        PushButton {
            id: reading
            required property int index
            required property var modelData

            objectName: "otherReading" + index
            anchors.verticalCenter: parent.verticalCenter
            text: ViewRules.readoutTempoText(modelData)
            hoverEnabled: true
            font.pixelSize: 11
            padding: 3
            horizontalPadding: 9
            implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusPolicy: Qt.TabFocus
            readonly property string tooltipText: qsTr("Count the beat at %1 (Ctrl+%2)").arg(text).arg(index + 1)
            Accessible.name: tooltipText
            ToolTip.visible: hovered
            ToolTip.text: tooltipText
            ToolTip.delay: 600
            onClicked: root.take(index)
        }
    }
    PushButton {
        id: back
        objectName: "backToFoundButton"
        visible: root.taken
        anchors.verticalCenter: parent.verticalCenter
        text: root.taken ? qsTr("Back to %1").arg(ViewRules.readoutTempoText(root.found)) : ""
        hoverEnabled: true
        font.pixelSize: 11
        padding: 3
        horizontalPadding: 9
        implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        focusPolicy: Qt.TabFocus
        readonly property string tooltipText: qsTr("The tempo found (Ctrl+0)")
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: tooltipText
        ToolTip.delay: 600
        onClicked: root.store.file.backToFound()
    }

    Shortcut {
        sequence: "Ctrl+1"
        enabled: root.visible && !root.taken
        onActivated: root.take(0)
    }
    Shortcut {
        sequence: "Ctrl+2"
        enabled: root.visible && !root.taken
        onActivated: root.take(1)
    }
    Shortcut {
        sequence: "Ctrl+3"
        enabled: root.visible && !root.taken
        onActivated: root.take(2)
    }
    Shortcut {
        sequence: "Ctrl+0"
        enabled: root.taken
        onActivated: root.store.file.backToFound()
    }
}
