import QtQuick
import QtQuick.Controls
import Quintrel

// Write Tags asks once for the whole list: how many files change, whether
// the tempos some already hold are kept or replaced, and whether files
// without a clear beat are written too (they are skipped unless ticked).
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
    property int uncertain: 0
    property string question: ""

    function recount() {
        const include = includeUncertain.checked;
        changes = root.files.tagChangeCount(include);
        conflicts = root.files.tagConflictCount(include);
        question = root.files.tagWriteQuestion(include);
    }

    function ask() {
        includeUncertain.checked = false;
        uncertain = root.files.uncertainCount();
        recount();
        open();
    }

    Column {
        width: root.availableWidth
        spacing: 8

        Label {
            objectName: "writeTagsQuestion"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.question
        }
        CheckBox {
            id: includeUncertain
            objectName: "writeTagsIncludeUncertain"
            visible: root.uncertain > 0
            text: qsTr("Write the files with no clear beat too")
            onToggled: root.recount()
        }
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
                root.files.writeTags(false, includeUncertain.checked);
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
    onAccepted: root.files.writeTags(conflicts > 0, includeUncertain.checked)
}
