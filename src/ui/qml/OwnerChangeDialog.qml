import QtQuick
import QtQuick.Controls

// Asks whether to write the tempo into files of another user after all:
// the copy that replaces such a file can only be this user's. Accepting
// writes them; cancelling leaves them as they are, refused.
Dialog {
    id: root
    // What was refused and what writing anyway means, in full.
    property string question: ""

    anchors.centerIn: Overlay.overlay
    modal: true
    width: 380
    title: qsTr("Write Anyway?")

    Label {
        objectName: root.objectName + "Question"
        width: root.availableWidth
        wrapMode: Text.Wrap
        text: root.question
    }

    footer: DialogButtonBox {
        Button {
            objectName: root.objectName + "Cancel"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: if (enabled) clicked()
        }
        Button {
            objectName: root.objectName + "Write"
            text: qsTr("Write Anyway")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: if (enabled) clicked()
        }
    }
}
