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
    // Wider where a language's answers need it, within the window.
    width: Math.min(Math.max(380, implicitFooterWidth), Overlay.overlay ? Overlay.overlay.width - 16 : 380)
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

    // The answers in one row at the right, each as wide as the widest shown
    // and evenly spaced: a box of standard buttons keeps room for the ones
    // hidden and sizes each to its own text.
    footer: Item {
        id: answers
        objectName: "writeTagsAnswers"
        readonly property real buttonWidth: Math.max(cancelButton.implicitWidth,
                                                     keepButton.visible ? keepButton.implicitWidth : 0,
                                                     writeButton.visible ? writeButton.implicitWidth : 0)
        implicitWidth: answerRow.implicitWidth + 2 * root.padding
        implicitHeight: answerRow.implicitHeight + root.padding

        Row {
            id: answerRow
            anchors.right: parent.right
            anchors.rightMargin: root.padding
            anchors.top: parent.top
            spacing: 8

            PushButton {
                id: cancelButton
                objectName: "writeTagsCancel"
                width: answers.buttonWidth
                text: root.changes > 0 ? qsTr("Cancel") : qsTr("OK")
                onClicked: root.reject()
            }
            PushButton {
                id: keepButton
                objectName: "writeTagsKeep"
                visible: root.conflicts > 0
                width: answers.buttonWidth
                text: qsTr("Keep Existing")
                onClicked: {
                    root.close();
                    root.files.writeTags(false, includeUncertain.checked);
                }
            }
            PushButton {
                id: writeButton
                objectName: "writeTagsWrite"
                visible: root.changes > 0
                width: answers.buttonWidth
                text: root.conflicts > 0 ? qsTr("Overwrite") : qsTr("Write")
                onClicked: root.accept()
            }
        }
    }
    onAccepted: root.files.writeTags(conflicts > 0, includeUncertain.checked)
}
