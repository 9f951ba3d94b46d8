import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Dialogs
import QtQuick.Layouts
import Quintrel

// The files dropped or chosen together: one row each with its tempo, how
// sure it is and where its analysis stands. The selected row's tempo is the
// read-out's.
ColumnLayout {
    id: root
    objectName: "fileList"
    required property TempoStore store
    required property FileListModel files

    readonly property color secondaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                    palette.windowText.b, 0.6)
    // Why the last export failed, naming the file; "" when it did not. It
    // stays until the next export or a change of the list, as does the
    // path the last export was saved to ("" when none was).
    property string exportError: ""
    property string exportedTo: ""
    // The selected row moved and the view went with it: it stays in sight
    // while the list's height settles (the read-out above may grow for the
    // row), until the user scrolls.
    property bool followingSelection: false

    // Asks where to save the list as CSV: in the desktop's own save dialog
    // when there is one, else in the window's.
    function startExport() {
        exportError = "";
        exportedTo = "";
        const folder = DialogRules.exportStartFolder(root.files);
        if (DialogRules.nativeFileDialog) {
            nativeExportDialog.currentFolder = DialogRules.urlOf(folder);
            nativeExportDialog.selectedFile = DialogRules.urlOf(folder + "/" + DialogRules.suggestedExportName);
            nativeExportDialog.open();
        } else {
            exportDialog.openIn(folder, DialogRules.suggestedExportName);
        }
    }

    function exportTo(path) {
        exportError = DialogRules.saveText(path, root.files.csvText());
        exportedTo = exportError === "" ? path : "";
    }

    function showSelected() {
        const index = rows.currentIndex;
        if (index < 0)
            return;
        rows.forceLayout();
        if (!rows.itemAtIndex(index))
            rows.positionViewAtIndex(index, ListView.Contain);
        // Placed from the row itself: after the first row moved, the view's
        // own positioning misses by the drift of its origin.
        const item = rows.itemAtIndex(index);
        if (!item)
            return;
        if (item.y < rows.contentY)
            rows.contentY = item.y;
        else if (item.y + item.height > rows.contentY + rows.height)
            rows.contentY = item.y + item.height - rows.height;
    }

    function forgetExport() {
        exportError = "";
        exportedTo = "";
    }

    // Asks before a file's entry and the tempo the user set for it go.
    function askForget(index) {
        if (index < 0 || index >= root.files.count)
            return;
        forgetDialog.row = index;
        forgetDialog.open();
    }

    // Space checks a row's tempo (or takes the check back); Delete forgets
    // its file, once confirmed. On the list and on a row clicked.
    function rowKey(event, index) {
        if (event.modifiers !== Qt.NoModifier || index < 0)
            return;
        if (event.key === Qt.Key_Space) {
            root.files.toggleChecked(index);
            event.accepted = true;
        } else if (event.key === Qt.Key_Delete) {
            root.askForget(index);
            event.accepted = true;
        }
    }

    spacing: 6

    // Why results are not kept, or that a damaged library was moved aside.
    Label {
        objectName: "libraryNote"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.files.libraryNote
        font.pixelSize: 11
        color: root.secondaryColor
        wrapMode: Text.Wrap
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Label {
            objectName: "listProgress"
            Layout.fillWidth: true
            text: root.files.progressText
            font.pixelSize: 11
            color: root.secondaryColor
        }
        Label {
            objectName: "tagSkipNote"
            visible: text !== ""
            text: root.files.tagSkipNote
            font.pixelSize: 11
            color: root.secondaryColor
        }
        PushButton {
            objectName: "stopButton"
            visible: root.files.working
            text: qsTr("Stop")
            font.pixelSize: 11
            padding: 4
            onClicked: root.files.stop()
        }
        // In Stop's place: tags are written once no file is analysed.
        PushButton {
            objectName: "writeListTagsButton"
            visible: !root.files.working
            enabled: root.files.canWriteTags
            text: qsTr("Write Tags")
            font.pixelSize: 11
            padding: 4
            onClicked: writeTagsDialog.ask()
        }
    }
    ProgressBar {
        objectName: "listProgressBar"
        Layout.fillWidth: true
        visible: root.files.working
        from: 0
        to: Math.max(1, root.files.count)
        value: root.files.analysed
        Accessible.name: root.files.progressText
    }

    ListView {
        id: rows
        objectName: "fileRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Files")
        // The list's focus shows on its current row: one ring that follows
        // it, over the rows.
        highlight: FocusRing {
            z: 2
            anchors.fill: undefined
            visible: rows.activeFocus
        }
        highlightMoveDuration: 0
        highlightResizeDuration: 0
        currentIndex: -1
        model: root.files
        boundsBehavior: Flickable.StopAtBounds
        // Only the rows in sight are made: a thousand files dropped show at
        // once, and scrolling makes the few rows it uncovers.
        cacheBuffer: 0
        ScrollBar.vertical: ScrollBar {
            onPressedChanged: if (pressed) root.followingSelection = false
        }
        onMovementStarted: root.followingSelection = false
        onHeightChanged: if (root.followingSelection) Qt.callLater(root.showSelected)

        // The selection lives in the list; the read-out follows it there.
        onCurrentIndexChanged: root.files.selectedRow = currentIndex
        Keys.onPressed: event => root.rowKey(event, currentIndex)

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property var bpm
            required property var confidence
            required property bool hasTempo
            required property int state
            required property string stateText
            required property string tagOutcome
            required property int tagStatus
            required property bool varies
            required property string sectionsText
            required property string toolTip
            required property bool levelDoubt
            required property bool readingTaken
            required property string readingsText
            required property bool userSet
            required property bool userChecked
            required property string dance

            objectName: "fileRow" + index
            width: ListView.view.width
            // Low enough for more than five rows at the window's least height.
            height: 22
            padding: 2
            leftPadding: 6
            rightPadding: 6
            highlighted: ListView.isCurrentItem
            // Red that stays readable on the selection's blue.
            readonly property color errorColor: highlighted ? palette.highlightedText : ViewRules.red
            // What the row shortens or shows as an icon, in full: its place in
            // a subfolder, the error, what writing tags did.
            ToolTip.visible: hovered && !variesHover.hovered && !levelMark.hovered && row.toolTip !== ""
            ToolTip.text: row.toolTip
            ToolTip.delay: 500
            Accessible.name: ViewRules.fileRowSpokenName(row.name, row.hasTempo ? row.bpm : undefined,
                                                         row.confidence, row.stateText, row.tagOutcome)
            Accessible.description: row.toolTip
            onClicked: {
                rows.currentIndex = index;
                rows.forceActiveFocus();
            }
            // Before the button's own Space, which would click the row.
            Keys.onPressed: event => root.rowKey(event, row.index)
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: {
                    rows.currentIndex = row.index;
                    rowMenu.row = row.index;
                    rowMenu.popup();
                }
            }

            contentItem: RowLayout {
                spacing: 8
                Label {
                    objectName: "rowName"
                    Layout.fillWidth: true
                    text: row.name
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: 12
                }
                // The track does not hold its tempo; its sections on hover.
                // Before the tempo, so that the tempi stay in one column.
                Label {
                    objectName: "rowVaries"
                    visible: row.varies
                    text: qsTr("varies")
                    font.pixelSize: 10
                    color: root.secondaryColor
                    leftPadding: 4
                    rightPadding: 4
                    background: Rectangle {
                        radius: 3
                        color: "transparent"
                        border.width: 1
                        border.color: root.secondaryColor
                    }
                    Accessible.name: qsTr("Tempo varies")
                    Accessible.description: row.sectionsText
                    HoverHandler {
                        id: variesHover
                    }
                    ToolTip.visible: variesHover.hovered && row.sectionsText !== ""
                    ToolTip.text: row.sectionsText
                    ToolTip.delay: 300
                }
                // The tempo is the user's: halved, doubled or another reading.
                Label {
                    objectName: "rowSetByYou"
                    visible: row.userSet
                    text: qsTr("set by you")
                    font.pixelSize: 10
                    color: root.secondaryColor
                }
                LevelMark {
                    id: levelMark
                    objectName: "rowLevelMark"
                    levelDoubt: row.levelDoubt
                    readingTaken: row.readingTaken
                    readingsText: row.readingsText
                    markColor: root.secondaryColor
                    // The row clicked is the one the read-out and the view follow.
                    onSwitched: {
                        rows.currentIndex = row.index;
                        root.files.switchReading(row.index);
                    }
                }
                // With the Dances option on: the first dance the tempo fits.
                Label {
                    objectName: "rowDance"
                    visible: root.store.dances.shown
                    Layout.preferredWidth: danceColumn.advanceWidth + 2
                    text: row.dance
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: row.highlighted ? row.palette.highlightedText : root.secondaryColor
                }
                Label {
                    objectName: "rowTempo"
                    visible: row.hasTempo
                    // Beside the Dance column, as wide as the widest tempo,
                    // so that the column's dances line up.
                    Layout.minimumWidth: root.store.dances.shown ? tempoColumn.advanceWidth : 0
                    horizontalAlignment: Text.AlignRight
                    text: visible ? ViewRules.readoutTempoText(row.bpm) : ""
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                // Checked by the user: nothing but the user changes the tempo.
                CheckBox {
                    id: checkMark
                    objectName: "rowCheck"
                    visible: row.hasTempo
                    checked: row.userChecked
                    focusPolicy: Qt.NoFocus
                    padding: 0
                    Layout.preferredHeight: 18
                    ToolTip.visible: hovered
                    ToolTip.text: row.userChecked ? qsTr("Checked: kept as it is") : qsTr("Mark as checked")
                    ToolTip.delay: 500
                    Accessible.name: qsTr("Checked")
                    onClicked: {
                        root.files.toggleChecked(row.index);
                        checked = Qt.binding(() => row.userChecked);
                    }
                }
                Rectangle {
                    objectName: "rowDot"
                    visible: row.hasTempo
                    width: 8
                    height: 8
                    radius: 4
                    color: visible ? ViewRules.confidenceColour(row.confidence) : "transparent"
                }
                Label {
                    objectName: "rowState"
                    visible: text !== ""
                    Layout.maximumWidth: row.width * 0.45
                    text: row.stateText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 11
                    color: row.state === FileListModel.RowState.Error ? row.errorColor : root.secondaryColor
                }
                // What writing tags did to the file, as an icon: the name
                // keeps its room; the sentence is the row's tooltip.
                IconImage {
                    objectName: "rowTagIcon"
                    readonly property int status: row.tagStatus
                    readonly property string sentence: row.tagOutcome
                    visible: status !== FileListModel.TagStatus.None
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    sourceSize.width: 14
                    sourceSize.height: 14
                    source: status === FileListModel.TagStatus.Failed
                            ? "qrc:/qt/qml/Quintrel/icons/tag-failed.svg"
                            : status === FileListModel.TagStatus.Written
                              ? "qrc:/qt/qml/Quintrel/icons/tag-written.svg"
                              : "qrc:/qt/qml/Quintrel/icons/tag-writing.svg"
                    color: status === FileListModel.TagStatus.Failed ? row.errorColor
                           : row.highlighted ? row.palette.highlightedText : root.secondaryColor
                    Accessible.role: Accessible.Graphic
                    Accessible.name: sentence
                }
            }
        }
    }

    // The longest of the dances with its bars per minute.
    TextMetrics {
        id: danceColumn
        font.pixelSize: 11
        text: ViewRules.danceColumnSample()
    }
    TextMetrics {
        id: tempoColumn
        font.pixelSize: 12
        font.weight: Font.DemiBold
        text: "000.0"
    }

    // The list moves its selection when it sorts or clears; the view keeps
    // the selected row in sight when its own change moved it.
    Connections {
        target: root.files
        function onSelectedRowChanged() {
            rows.currentIndex = root.files.selectedRow;
        }
        // Once the view has laid the move out, and after the click that
        // may have caused it.
        function onSelectionMoved() {
            root.followingSelection = true;
            Qt.callLater(root.showSelected);
        }
    }

    Label {
        objectName: "exportError"
        Layout.fillWidth: true
        visible: root.exportError !== ""
        text: root.exportError
        font.pixelSize: 11
        color: ViewRules.red
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "exportSaved"
        Layout.fillWidth: true
        visible: root.exportedTo !== ""
        text: qsTr("Saved to %1").arg(root.exportedTo)
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font.pixelSize: 11
        color: root.secondaryColor
        HoverHandler {
            id: savedHover
        }
        // The whole of it when cut.
        ToolTip.visible: savedHover.hovered && truncated
        ToolTip.text: truncated ? text : ""
        ToolTip.delay: 500
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        // Shows the order the list keeps, in FileListModel.SortKey's order.
        ComboBox {
            objectName: "sortPicker"
            Layout.preferredWidth: 126
            font.pixelSize: 11
            model: [qsTr("Order added"), qsTr("Name"), qsTr("Tempo"), qsTr("Confidence")]
                   .concat(root.store.dances.shown ? [qsTr("Dance")] : [])
            currentIndex: root.files.sortKey
            displayText: qsTr("Sort: %1").arg(currentText)
            onActivated: index => {
                // Picked again, the key keeps the direction the user gave it.
                if (index !== root.files.sortKey)
                    root.files.sortKey = index;
                // The picker's own change of index broke the binding.
                currentIndex = Qt.binding(() => root.files.sortKey);
            }
            FocusRing {}
        }
        SortDirectionButton {
            objectName: "sortDirectionButton"
            files: root.files
        }
        Item { Layout.fillWidth: true }
        PushButton {
            id: copyAllButton
            objectName: "copyAllButton"
            // The style's width while the row has room, down to the label's
            // own when it has not (a layout keeps an item that does not fill
            // at its preferred width).
            Layout.fillWidth: true
            Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
            Layout.maximumWidth: implicitWidth
            text: qsTr("Copy All")
            font.pixelSize: 11
            padding: 4
            // The note takes the label's place; the button keeps its size.
            contentItem.opacity: copiedAllNote.shown ? 0 : 1
            onClicked: {
                ViewRules.copyText(root.files.tsvText());
                copiedAllNote.show();
            }

            CopiedNote {
                id: copiedAllNote
                objectName: "copiedAllNote"
                anchors.centerIn: parent
                font: copyAllButton.font
                color: copyAllButton.palette.buttonText
            }
        }
        PushButton {
            objectName: "exportButton"
            // The style's width while the row has room, down to the label's
            // own when it has not (a layout keeps an item that does not fill
            // at its preferred width).
            Layout.fillWidth: true
            Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
            Layout.maximumWidth: implicitWidth
            text: qsTr("Export…")
            font.pixelSize: 11
            padding: 4
            onClicked: root.startExport()
        }
        PushButton {
            objectName: "clearButton"
            // The style's width while the row has room, down to the label's
            // own when it has not (a layout keeps an item that does not fill
            // at its preferred width).
            Layout.fillWidth: true
            Layout.minimumWidth: implicitContentWidth + leftPadding + rightPadding
            Layout.maximumWidth: implicitWidth
            text: qsTr("Clear")
            font.pixelSize: 11
            padding: 4
            onClicked: root.files.clear()
        }
    }

    Menu {
        id: rowMenu
        objectName: "rowMenu"
        property int row: -1
        MenuItem {
            objectName: "rowMenuCheck"
            text: qsTr("Check or Uncheck")
            onTriggered: root.files.toggleChecked(rowMenu.row)
        }
        MenuItem {
            objectName: "rowMenuForget"
            text: qsTr("Forget This File…")
            onTriggered: root.askForget(rowMenu.row)
        }
    }

    Dialog {
        id: forgetDialog
        objectName: "forgetDialog"
        property int row: -1
        anchors.centerIn: Overlay.overlay
        modal: true
        width: 380
        title: qsTr("Forget This File?")
        Label {
            objectName: "forgetDialogQuestion"
            width: forgetDialog.availableWidth
            wrapMode: Text.Wrap
            text: qsTr("Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.")
        }
        footer: DialogButtonBox {
            Button {
                objectName: "forgetDialogCancel"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                Accessible.onPressAction: if (enabled) clicked()
            }
            Button {
                objectName: "forgetDialogForget"
                text: qsTr("Forget")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Accessible.onPressAction: if (enabled) clicked()
            }
        }
        onAccepted: root.files.forget(row)
        onClosed: rows.forceActiveFocus()
    }

    WriteTagsDialog {
        id: writeTagsDialog
        files: root.files
    }
    // Once for the list: the files of another user, written anyway or left.
    OwnerChangeDialog {
        id: listOwnerDialog
        objectName: "listOwnerDialog"
        onAccepted: root.files.writeTagsChangingOwner()
    }
    Connections {
        target: root.files
        function onOwnerChangeAsked() {
            listOwnerDialog.question = root.files.ownerChangeQuestion();
            listOwnerDialog.open();
        }
    }

    Connections {
        target: root.files
        function onRowsInserted() { root.forgetExport(); }
        function onRowsRemoved() { root.forgetExport(); }
        function onModelReset() { root.forgetExport(); }
    }

    FileChooser {
        id: exportDialog
        objectName: "exportDialog"
        title: qsTr("Export…")
        saving: true
        suffix: "csv"
        nameFilter: qsTr("CSV files (*.csv)")
        onAccepted: root.exportTo(chosenPaths[0])
    }
    // The desktop's own dialog asks before replacing and adds the suffix.
    FileDialog {
        id: nativeExportDialog
        objectName: "nativeExportDialog"
        title: qsTr("Export…")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "csv"
        nameFilters: [qsTr("CSV files (*.csv)")]
        onAccepted: {
            const path = DialogRules.pathOf(selectedFile);
            root.exportTo(DialogRules.savePath(DialogRules.folderOf(path), DialogRules.nameOf(path), "csv"));
        }
    }
}
