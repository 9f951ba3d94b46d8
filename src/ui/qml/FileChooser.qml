import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quintrel

// The window's own file dialog, for desktops that provide none: the folder,
// its entries, a name field and Save (or Open) and Cancel. Enter in the name
// field accepts; saving over a file asks first. Once accepted, chosenPaths
// holds what was chosen.
Dialog {
    id: chooser

    // Saves one file; else opens one or more.
    property bool saving: false
    // Added to a saved name that lacks it ("csv").
    property string suffix: ""
    // The files shown, as a dialog's filter: "Audio files (*.wav *.mp3)".
    property string nameFilter: ""
    // The absolute paths chosen, once accepted.
    property var chosenPaths: []
    // Why the typed name can't be taken, "" when it can.
    property string problem: ""

    readonly property alias folder: entries.folder
    readonly property string acceptText: saving ? qsTr("Save") : qsTr("Open")

    // Shows `folder` with `name` in the name field, selected up to its suffix.
    function openIn(folder, name) {
        entries.folder = folder;
        entries.reload();
        chosenPaths = [];
        problem = "";
        nameField.text = name;
        list.currentIndex = -1;
        open();
        nameField.forceActiveFocus();
        const dot = name.lastIndexOf(".");
        nameField.select(0, dot > 0 ? dot : name.length);
    }

    function goTo(folder) {
        entries.folder = folder;
        list.currentIndex = -1;
        problem = "";
    }

    function finish(paths) {
        chosenPaths = paths;
        accept();
    }

    // What Save, Open or Enter in the name field does.
    function acceptTyped() {
        problem = "";
        const typed = nameField.text.trim();
        if (typed === "") {
            if (!saving && entries.selectedCount > 0)
                finish(entries.selectedPaths());
            return;
        }
        const target = DialogRules.resolve(entries.folder, typed);
        if (DialogRules.isFolder(target)) {
            goTo(target);
            nameField.text = "";
            return;
        }
        if (saving) {
            const path = DialogRules.savePath(entries.folder, typed, suffix);
            if (path === "")
                return;
            if (!DialogRules.isFolder(DialogRules.folderOf(path))) {
                problem = qsTr("There is no folder %1.").arg(DialogRules.folderOf(path));
                return;
            }
            if (DialogRules.asksReplace(path))
                replaceDialog.ask(path);
            else
                finish([path]);
            return;
        }
        if (DialogRules.isFile(target))
            finish([target]);
        else
            problem = qsTr("There is no file %1.").arg(target);
    }

    // Enter or a double click on an entry.
    function activate(row) {
        if (row < 0)
            return;
        if (entries.isFolderAt(row)) {
            goTo(entries.pathAt(row));
            return;
        }
        if (saving) {
            nameField.text = entries.nameAt(row);
            acceptTyped();
        } else {
            entries.select(row, false);
            finish([entries.pathAt(row)]);
        }
    }

    // A click or the arrow keys on an entry; `toggle` with Ctrl, to open several.
    function pick(row, toggle) {
        list.currentIndex = row;
        problem = "";
        if (entries.isFolderAt(row))
            return;
        entries.select(row, toggle && !saving);
        nameField.text = toggle && !saving ? "" : entries.nameAt(row);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 24 : 420, 440)
    height: parent ? parent.height - 40 : 500
    modal: true
    focus: true
    padding: 10

    FolderModel {
        id: entries
        nameFilter: chooser.nameFilter
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            PushButton {
                objectName: "chooserUp"
                text: qsTr("Up")
                enabled: entries.parentFolder !== ""
                padding: 4
                Accessible.name: qsTr("Parent folder")
                onClicked: chooser.goTo(entries.parentFolder)
            }
            Label {
                objectName: "chooserFolder"
                Layout.fillWidth: true
                text: entries.folder
                elide: Text.ElideLeft
                maximumLineCount: 1
                Accessible.name: qsTr("Folder")
            }
        }

        Frame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 1

            ListView {
                id: list
                objectName: "chooserEntries"
                anchors.fill: parent
                clip: true
                model: entries
                currentIndex: -1
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Files")

                Keys.onReturnPressed: chooser.activate(currentIndex)
                Keys.onEnterPressed: chooser.activate(currentIndex)
                Keys.onUpPressed: chooser.pick(Math.max(0, currentIndex - 1), false)
                Keys.onDownPressed: chooser.pick(Math.min(count - 1, currentIndex + 1), false)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace && entries.parentFolder !== "") {
                        chooser.goTo(entries.parentFolder);
                        event.accepted = true;
                    }
                }

                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string name
                    required property bool isFolder
                    required property bool selected
                    readonly property string fileName: name

                    objectName: "chooserEntry" + index
                    width: ListView.view.width
                    height: 24
                    padding: 2
                    leftPadding: 6
                    highlighted: selected || ListView.isCurrentItem
                    text: isFolder ? name + "/" : name
                    font.pixelSize: 12
                    font.weight: isFolder ? Font.DemiBold : Font.Normal
                    Accessible.name: name
                    // Ctrl+click adds to the files to open.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: mouse => chooser.pick(entry.index, (mouse.modifiers & Qt.ControlModifier) !== 0)
                        onDoubleClicked: chooser.activate(entry.index)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: qsTr("Name:")
            }
            TextField {
                id: nameField
                objectName: "chooserNameField"
                Layout.fillWidth: true
                selectByMouse: true
                Accessible.name: qsTr("File name")
                onAccepted: chooser.acceptTyped()
                onTextEdited: chooser.problem = ""
            }
        }
        Label {
            objectName: "chooserProblem"
            Layout.fillWidth: true
            visible: chooser.problem !== ""
            text: chooser.problem
            color: ViewRules.red
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
    }

    footer: DialogButtonBox {
        PushButton {
            objectName: "chooserCancel"
            text: qsTr("Cancel")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        PushButton {
            objectName: "chooserAccept"
            text: chooser.acceptText
            Accessible.name: text
            enabled: nameField.text.trim() !== "" || (!chooser.saving && entries.selectedCount > 0)
            // Not AcceptRole: the name is checked before the dialog closes.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: chooser.acceptTyped()
        }
    }

    Dialog {
        id: replaceDialog
        objectName: "replaceDialog"
        property string path: ""

        // Replace takes the keyboard: Enter replaces, Escape goes back to the name.
        function ask(file) {
            path = file;
            open();
            replaceButton.forceActiveFocus();
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 360)
        modal: true
        title: qsTr("Replace?")

        Label {
            objectName: "replaceQuestion"
            width: replaceDialog.availableWidth
            wrapMode: Text.Wrap
            text: qsTr("%1 already exists in %2. Replace it?")
                .arg(DialogRules.nameOf(replaceDialog.path)).arg(DialogRules.folderOf(replaceDialog.path))
        }

        footer: DialogButtonBox {
            PushButton {
                objectName: "replaceCancel"
                text: qsTr("Cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            PushButton {
                id: replaceButton
                objectName: "replaceButton"
                text: qsTr("Replace")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Keys.onReturnPressed: replaceDialog.accept()
                Keys.onEnterPressed: replaceDialog.accept()
            }
        }
        onAccepted: chooser.finish([path])
        onRejected: nameField.forceActiveFocus()
    }
}
