import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Shapes
import Quintrel

// Files in from within the window: dropped on the zone or chosen in the
// open dialog, each handed to the store's analysis.
Item {
    id: root
    objectName: "filePanel"
    required property TempoStore store
    required property FileListModel files
    // Where Choose File… starts, kept; none, it starts in the Music folder.
    property WindowSettings windowSettings: null
    // Several files or a folder came in: the zone shows their list.
    readonly property bool listing: files.count > 0

    // The open dialog is showing.
    property bool choosing: false

    // Asks for files in the desktop's own open dialog when there is one, else
    // in the window's, starting in the last folder used.
    function chooseFiles() {
        choosing = true;
        const folder = DialogRules.openStartFolder(windowSettings ? windowSettings.lastFolder : "");
        if (DialogRules.nativeFileDialog) {
            nativeFileDialog.currentFolder = DialogRules.urlOf(folder);
            nativeFileDialog.open();
        } else {
            fileDialog.openIn(folder, "");
        }
    }

    function openChosen(paths) {
        choosing = false;
        if (paths.length === 0)
            return;
        if (windowSettings)
            windowSettings.lastFolder = DialogRules.folderOf(paths[0]);
        ViewRules.openFiles(root.store, root.files, DialogRules.urlsOf(paths));
    }

    readonly property bool hasFileName: store.fileName !== undefined
    readonly property bool hasError: store.fileError !== undefined
    readonly property bool hasTagNote: store.file.tagNote !== undefined
    readonly property color secondaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                    palette.windowText.b, 0.6)

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: root.files.canUndoClear
        onActivated: root.files.undoClear()
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 12

        Item {
            id: zone
            objectName: "dropZone"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitWidth: content.implicitWidth + 32
            implicitHeight: content.implicitHeight + 32

            // A drag carrying a local file is over the zone.
            property bool dropping: false
            readonly property color borderColor: dropping
                ? root.palette.highlight
                : Qt.rgba(root.secondaryColor.r, root.secondaryColor.g, root.secondaryColor.b,
                          root.secondaryColor.a * 0.5)

            // The dashed outline lies wholly inside the zone: the path runs half
            // a line width in from the edge.
            Shape {
                id: outline
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4

                readonly property real lineWidth: 1.5
                readonly property real inset: lineWidth / 2
                readonly property real radius: 14 - inset
                readonly property real edgeRight: width - inset
                readonly property real edgeBottom: height - inset

                ShapePath {
                    strokeColor: zone.borderColor
                    strokeWidth: outline.lineWidth
                    fillColor: "transparent"
                    // Dashes are measured in line widths: 6 drawn, 4 apart.
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [6 / outline.lineWidth, 4 / outline.lineWidth]
                    dashOffset: 0
                    capStyle: ShapePath.FlatCap
                    joinStyle: ShapePath.MiterJoin
                    miterLimit: 10

                    startX: outline.inset + outline.radius
                    startY: outline.inset
                    PathLine { x: outline.edgeRight - outline.radius; y: outline.inset }
                    PathArc {
                        x: outline.edgeRight; y: outline.inset + outline.radius
                        radiusX: outline.radius; radiusY: outline.radius
                    }
                    PathLine { x: outline.edgeRight; y: outline.edgeBottom - outline.radius }
                    PathArc {
                        x: outline.edgeRight - outline.radius; y: outline.edgeBottom
                        radiusX: outline.radius; radiusY: outline.radius
                    }
                    PathLine { x: outline.inset + outline.radius; y: outline.edgeBottom }
                    PathArc {
                        x: outline.inset; y: outline.edgeBottom - outline.radius
                        radiusX: outline.radius; radiusY: outline.radius
                    }
                    PathLine { x: outline.inset; y: outline.inset + outline.radius }
                    PathArc {
                        x: outline.inset + outline.radius; y: outline.inset
                        radiusX: outline.radius; radiusY: outline.radius
                    }
                }
            }

            DropArea {
                id: dropArea
                anchors.fill: parent

                onEntered: drag => {
                    const file = ViewRules.droppedFile(drag.urls);
                    zone.dropping = file.toString() !== "";
                    drag.accepted = zone.dropping;
                }
                onExited: zone.dropping = false
                onDropped: drop => {
                    zone.dropping = false;
                    const file = ViewRules.droppedFile(drop.urls);
                    if (file.toString() === "") {
                        drop.accepted = false;
                        return;
                    }
                    drop.accept(Qt.CopyAction);
                    // Accept the drop now; the analysis starts once the drag is over.
                    const urls = drop.urls;
                    Qt.callLater(() => ViewRules.openFiles(root.store, root.files, urls));
                }
            }

            FileList {
                id: fileList
                anchors.fill: parent
                anchors.margins: 8
                visible: root.listing
                store: root.store
                files: root.files
            }

            ColumnLayout {
                id: content
                visible: !root.listing
                anchors.centerIn: parent
                // With a plot the zone's height is the plot's to grow into,
                // closer to its edge.
                width: tempoMapArea.visible ? zone.width - 16 : Math.min(implicitWidth, zone.width - 32)
                height: tempoMapArea.visible ? zone.height - 16 : implicitHeight
                spacing: 8

                BusyIndicator {
                    objectName: "fileBusy"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.store.analysing
                    running: visible
                }
                Label {
                    objectName: "analysingText"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: root.store.analysing
                    text: qsTr("Analysing %1…").arg(root.hasFileName ? root.store.fileName : "")
                    font.pixelSize: 13
                    color: root.secondaryColor
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }

                IconImage {
                    objectName: "fileIcon"
                    Layout.alignment: Qt.AlignHCenter
                    visible: !root.store.analysing
                    source: "qrc:/qt/qml/Quintrel/icons/waveform.svg"
                    sourceSize.width: 30
                    sourceSize.height: 30
                    color: root.secondaryColor
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: !root.store.analysing
                    spacing: 8

                    Label {
                        objectName: "fileTitle"
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        // The name, or the fallback, as it is.
                        text: root.hasFileName ? root.store.fileName : qsTr("Drop an audio file here")
                        font.pixelSize: 13
                        font.weight: root.hasFileName ? Font.DemiBold : Font.Normal
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    // Puts the shown tempo into the file's tags; asks first
                    // when they hold a different one.
                    PushButton {
                        objectName: "writeTagsButton"
                        visible: root.store.fileResult !== undefined
                        enabled: root.store.canWriteTags
                        text: qsTr("Write to File")
                        font.pixelSize: 11
                        padding: 4
                        onClicked: {
                            if (root.store.tagWriteUncertain)
                                uncertainWriteDialog.open();
                            else
                                root.writeTempo();
                        }
                    }
                }
                Label {
                    objectName: "tagNote"
                    Layout.alignment: Qt.AlignHCenter
                    visible: !root.store.analysing && root.hasTagNote
                    text: root.hasTagNote ? root.store.file.tagNote : ""
                    font.pixelSize: 11
                    color: root.secondaryColor
                }
                // The file's tempo over time, for a file analysed alone.
                ColumnLayout {
                    id: tempoMapArea
                    objectName: "tempoMapArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: !root.store.analysing && root.store.file.hasPlot
                    spacing: 2

                    Label {
                        objectName: "tempoSummary"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.store.file.summary
                        font.pixelSize: 12
                    }
                    // Ctrl+C or its menu copies the map as text.
                    TempoPlot {
                        id: tempoPlot
                        objectName: "tempoPlot"
                        file: root.store.file
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 80
                        lineColor: root.palette.highlight
                        bandColor: root.palette.windowText
                        textColor: root.secondaryColor
                        Accessible.role: Accessible.Chart
                        Accessible.name: qsTr("Tempo over time")
                        Accessible.description: tempoPlot.reading
                        onCopied: plotCopiedNote.show()

                        FocusRing {}
                        PlotCopyMenu { plot: tempoPlot }
                        CopiedNote {
                            id: plotCopiedNote
                            objectName: "plotCopiedNote"
                            anchors.right: parent.right
                            anchors.top: parent.top
                            color: root.secondaryColor
                        }
                    }
                    Label {
                        objectName: "tempoReading"
                        Layout.alignment: Qt.AlignHCenter
                        // Keeps its line when nothing is picked, so the panel does not jump.
                        text: tempoPlot.reading !== "" ? tempoPlot.reading : " "
                        font.pixelSize: 11
                        color: root.secondaryColor
                    }
                }
                Label {
                    objectName: "formatsLine"
                    Layout.alignment: Qt.AlignHCenter
                    visible: !root.store.analysing
                    text: qsTr("WAV, AIFF, MP3, M4A…")
                    font.pixelSize: 11
                    color: root.secondaryColor
                }
                // The list just cleared can come back (Ctrl+Z) until
                // anything else changes it.
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.files.canUndoClear && !root.store.analysing
                    spacing: 8
                    Label {
                        objectName: "listClearedNote"
                        text: qsTr("List cleared")
                        font.pixelSize: 11
                        color: root.secondaryColor
                    }
                    PushButton {
                        objectName: "undoClearButton"
                        text: qsTr("Undo")
                        font.pixelSize: 11
                        padding: 4
                        onClicked: root.files.undoClear()
                    }
                }
                // Why results are not kept, or that a damaged library was
                // moved aside; the list says it itself when shown.
                Label {
                    objectName: "panelLibraryNote"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: text !== ""
                    text: root.files.libraryNote
                    font.pixelSize: 11
                    color: root.secondaryColor
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                BusyIndicator {
                    objectName: "writingTagsBusy"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    visible: root.store.file.writingTags
                    running: visible
                }
                Label {
                    objectName: "tagMessage"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: root.store.file.tagMessage !== undefined
                    text: visible ? root.store.file.tagMessage : ""
                    font.pixelSize: 11
                    color: root.secondaryColor
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    objectName: "tagErrorText"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: root.store.file.tagError !== undefined
                    text: visible ? root.store.file.tagError : ""
                    font.pixelSize: 11
                    color: ViewRules.red
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                // What went wrong in a sentence; what FFmpeg or the system
                // said of it on hover.
                Label {
                    id: fileErrorText
                    objectName: "fileErrorText"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: zone.width - 32
                    visible: root.hasError
                    text: root.hasError ? root.store.fileError : ""
                    readonly property string detail: root.store.file.errorDetail !== undefined
                                                     ? root.store.file.errorDetail : ""
                    font.pixelSize: 11
                    color: ViewRules.red
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.description: detail
                    HoverHandler {
                        id: errorHover
                    }
                    ToolTip.visible: errorHover.hovered && detail !== ""
                    ToolTip.text: detail
                    ToolTip.delay: 500
                }
            }
        }

        PushButton {
            objectName: "chooseButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Choose File…")
            enabled: !root.store.analysing || root.listing
            onClicked: root.chooseFiles()
        }
    }

    function writeTempo() {
        if (root.store.tagWriteAsks)
            overwriteDialog.open();
        else
            root.store.writeTempoToFile(false);
    }

    UncertainWriteDialog {
        id: uncertainWriteDialog
        store: root.store
        onWriteAnyway: root.writeTempo()
    }

    Dialog {
        id: overwriteDialog
        objectName: "overwriteDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        width: 360
        title: qsTr("Replace the tempo in the file?")

        Label {
            objectName: "overwriteQuestion"
            width: overwriteDialog.availableWidth
            wrapMode: Text.Wrap
            text: qsTr("The file's tags say %1. Replace it with %2?")
                .arg(root.hasTagNote ? String(root.store.file.tagTempo) : "")
                .arg(root.store.tagWriteText)
        }

        footer: DialogButtonBox {
            Button {
                objectName: "overwriteCancel"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                Accessible.onPressAction: if (enabled) clicked()
            }
            Button {
                objectName: "overwriteReplace"
                text: qsTr("Replace")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Accessible.onPressAction: if (enabled) clicked()
            }
        }
        onAccepted: root.store.writeTempoToFile(true)
    }

    // A write refused because the file belongs to another user: asked
    // whether to write it anyway.
    OwnerChangeDialog {
        id: ownerDialog
        objectName: "ownerDialog"
        question: (root.store.file.tagError !== undefined ? root.store.file.tagError + " " : "")
                  + qsTr("Write it anyway? The file then belongs to you and your group.")
        onAccepted: root.store.file.writeTagsChangingOwner()
    }
    Connections {
        target: root.store.file
        function onOwnerChangeAsked() { ownerDialog.open(); }
    }

    readonly property string audioFilter: DialogRules.audioFilter

    FileChooser {
        id: fileDialog
        objectName: "fileDialog"
        title: qsTr("Choose File…")
        nameFilter: root.audioFilter
        onAccepted: root.openChosen(chosenPaths)
        onRejected: root.choosing = false
    }
    FileDialog {
        id: nativeFileDialog
        objectName: "nativeFileDialog"
        title: qsTr("Choose File…")
        fileMode: FileDialog.OpenFiles
        nameFilters: [root.audioFilter, qsTr("All files (*)")]
        onAccepted: {
            const paths = [];
            for (const url of selectedFiles)
                paths.push(DialogRules.pathOf(url));
            root.openChosen(paths.filter(path => path !== ""));
        }
        onRejected: root.choosing = false
    }
}
