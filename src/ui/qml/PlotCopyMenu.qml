import QtQuick
import QtQuick.Controls

// A plot's context menu: its times and tempi copied as text, as Ctrl+C does
// when the plot has the focus.
Item {
    id: root
    required property Item plot

    anchors.fill: parent

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Menu {
        id: menu
        objectName: root.plot.objectName + "Menu"
        MenuItem {
            objectName: root.plot.objectName + "Copy"
            text: qsTr("Copy Times and Tempi")
            onTriggered: root.plot.copy()
        }
    }
}
