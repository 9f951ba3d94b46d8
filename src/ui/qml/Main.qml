import QtQuick
import QtQuick.Controls
import Quintrel

// The one window, "main": exactly 460 wide, at least 560 high; extra height
// goes to the source panel.
ApplicationWindow {
    id: window
    objectName: "main"
    required property TempoStore store
    required property FileListModel files
    // What the window keeps for the next launch; none, nothing is kept.
    property WindowSettings windowSettings: null

    title: "Quintrel"
    visible: true
    width: 460
    height: 560
    minimumWidth: 460
    maximumWidth: 460
    minimumHeight: 560

    EnterPressesButtons {}

    ContentView {
        id: content
        anchors.fill: parent
        store: window.store
        files: window.files
        windowSettings: window.windowSettings
    }
}
