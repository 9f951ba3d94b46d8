import QtQuick
import QtQuick.Controls
import Quintrel

// Write to File on a file without a clear beat (noise, speech): its tempo
// is likely wrong, so the tags get it only when the user says so.
Dialog {
    id: root
    required property TempoStore store

    // Runs when the user writes it anyway: the usual write, which may ask
    // about a tempo the tags already hold.
    signal writeAnyway()

    objectName: "uncertainWriteDialog"
    anchors.centerIn: Overlay.overlay
    modal: true
    width: 360
    title: qsTr("Write a tempo without a clear beat?")

    Label {
        objectName: "uncertainWriteQuestion"
        width: root.availableWidth
        wrapMode: Text.Wrap
        text: qsTr("This file has no clear beat, so %1 may be wrong. Write it to the file anyway?")
            .arg(root.store.tagWriteText)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "uncertainWriteSkip"
            text: qsTr("Skip")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: if (enabled) clicked()
        }
        Button {
            objectName: "uncertainWriteAnyway"
            text: qsTr("Write Anyway")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: if (enabled) clicked()
        }
    }
    onAccepted: root.writeAnyway()
}
