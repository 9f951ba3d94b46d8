import QtQuick
import QtQuick.Controls

// A label drawn as a coloured 7 × 7 dot and its title, 5 apart.
Item {
    id: root

    property string text
    property color dotColor
    property alias color: root.dotColor
    property color textColor: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.6)
    property font font
    font.pixelSize: 11

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: root.dotColor
            antialiasing: true
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: root.font
            color: root.textColor
        }
    }
}
