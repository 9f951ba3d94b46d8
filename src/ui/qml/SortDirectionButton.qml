import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quintrel

// Turns the list's order round: the arrow points the way the values go,
// the tooltip says it in the key's own words.
PushButton {
    id: root
    required property FileListModel files

    // For each key in FileListModel.SortKey's order: ascending, descending.
    function directionText(key, descending) {
        const words = [[qsTr("Oldest first"), qsTr("Newest first")],
                       [qsTr("A to Z"), qsTr("Z to A")],
                       [qsTr("Slowest first"), qsTr("Fastest first")],
                       [qsTr("Least sure first"), qsTr("Most sure first")]];
        const pair = words[key] ?? [qsTr("Ascending"), qsTr("Descending")];
        return pair[descending ? 1 : 0];
    }

    readonly property string directionDescription: directionText(files.sortKey, files.sortDescending)

    text: files.sortDescending ? "\u2193" : "\u2191"
    font.pixelSize: 12
    padding: 4
    Layout.preferredWidth: implicitHeight
    ToolTip.visible: hovered
    ToolTip.text: directionDescription
    ToolTip.delay: 500
    Accessible.name: qsTr("Sort direction")
    Accessible.description: directionDescription
    onClicked: files.sortDescending = !files.sortDescending
}
