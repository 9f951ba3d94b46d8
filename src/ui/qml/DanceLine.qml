import QtQuick
import QtQuick.Controls
import Quintrel

// Under the read-out, with the Dances option on: the dances the tempo shown
// fits, in the read-out's own words.
Label {
    id: root
    objectName: "danceLine"
    required property TempoStore store
    required property color secondaryColor

    visible: text !== ""
    text: store.readout.danceLine
    font.pixelSize: 12
    color: secondaryColor
    horizontalAlignment: Text.AlignHCenter
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Dances")
    Accessible.description: text
}
