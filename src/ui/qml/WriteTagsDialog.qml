import QtQuick
import QtQuick.Controls
import Quintrel

// Write Tags asks once for the whole list: how many files change, and
// whether the tempos some already hold are kept or replaced.
Dialog {
    id: root
    required property FileListModel files

    objectName: "writeTagsDialog"
    anchors.centerIn: Overlay.overlay
    modal: true
    width: 380
    title: qsTr("Write Tags")

    property int changes: 0
    property int conflicts: 0
    property string question: ""

    function ask() {
        changes = root.files.tagChangeCount();
        conflicts = root.files.tagConflictCount();
        question = root.files.tagWriteQuestion();
        open();
    }

    Label {
        objectName: "writeTagsQuestion"
        width: root.availableWidth
        wrapMode: Text.Wrap
        text: root.question
    }

    footer: DialogButtonBox {
        Button {
            objectName: "writeTagsCancel"
            text: root.changes > 0 ? qsTr("Cancel") : qsTr("OK")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: if (enabled) clicked()
        }
        Button {
            objectName: "writeTagsKeep"
            visible: root.conflicts > 0
            text: qsTr("Keep Existing")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Accessible.onPressAction: if (enabled) clicked()
            onClicked: {
                root.close();
                root.files.writeTags(false);
            }
        }
        Button {
            objectName: "writeTagsWrite"
            visible: root.changes > 0
            text: root.conflicts > 0 ? qsTr("Overwrite") : qsTr("Write")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: if (enabled) clicked()
        }
    }
    onAccepted: root.files.writeTags(conflicts > 0)
}
