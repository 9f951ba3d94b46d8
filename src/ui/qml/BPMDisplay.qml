import QtQuick
import QtQuick.Controls
import Quintrel

// The read-out: the tempo with its unit, the halve, double and copy buttons,
// and the confidence of file and live estimates.
Item {
    id: root
    objectName: "bpmDisplay"
    required property TempoStore store

    readonly property bool hasTempo: store.bpm !== undefined
    readonly property bool showsConfidence: ViewRules.showsConfidence(store.bpm, store.confidence)
    readonly property color primaryColor: palette.windowText
    readonly property color secondaryColor: Qt.rgba(primaryColor.r, primaryColor.g, primaryColor.b, 0.6)
    readonly property color tertiaryColor: Qt.rgba(primaryColor.r, primaryColor.g, primaryColor.b, 0.3)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    // The big number, which the window's tooltips keep clear of.
    readonly property Item numberItem: number

    component SmallButton: PushButton {
        id: small
        property string tooltipText

        // Tooltips need hover even where the platform does not ask for hover effects.
        hoverEnabled: true
        font.pixelSize: 11
        padding: 3
        horizontalPadding: 9
        implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        icon.width: 13
        icon.height: 13
        icon.color: palette.buttonText
        // A click leaves the focus where it was (the list keeps its arrow
        // keys); Tab still reaches the buttons.
        focusPolicy: Qt.TabFocus
        Accessible.name: small.tooltipText !== "" ? small.tooltipText : small.text

        ToolTip.visible: small.hovered && small.tooltipText !== ""
        ToolTip.text: small.tooltipText
        ToolTip.delay: 600
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Item {
            id: tempoRow
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: number.width + 6 + unit.implicitWidth
            implicitHeight: number.height
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Tempo")
            Accessible.description: ViewRules.readoutSpokenValue(root.store.bpm,
                                                                 root.showsConfidence ? root.store.confidence : undefined)

            // One cell per character; every digit cell is as wide as the widest
            // digit, so the number does not shift as its digits change.
            Item {
                id: number
                objectName: "tempoNumber"

                property string text: ViewRules.readoutTempoText(root.store.bpm)
                property font font
                font.family: ViewRules.readoutFontFamily
                font.pixelSize: 76
                font.weight: root.hasTempo ? Font.Bold : Font.Thin
                readonly property color color: root.hasTempo ? root.primaryColor : root.tertiaryColor
                readonly property real digitWidth: {
                    metrics.font; // re-measure when the face changes
                    let widest = 0;
                    for (const digit of "0123456789")
                        widest = Math.max(widest, metrics.advanceWidth(digit));
                    return widest;
                }
                // Cells made after the first layout slide in; the first ones just appear.
                property bool ready: false

                function cellWidth(character) {
                    metrics.font;
                    return character >= "0" && character <= "9" ? digitWidth : metrics.advanceWidth(character);
                }

                width: cells.width
                height: metrics.height
                baselineOffset: metrics.ascent
                Component.onCompleted: ready = true

                FontMetrics {
                    id: metrics
                    font: number.font
                }

                Row {
                    id: cells

                    Repeater {
                        model: number.text.length

                        Item {
                            id: cell
                            required property int index
                            readonly property string character: number.text.charAt(cell.index)
                            property string shown
                            property string previous
                            readonly property real rise: metrics.height * 0.3

                            width: number.cellWidth(cell.character)
                            height: metrics.height
                            Behavior on width {
                                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                            }

                            Text {
                                id: outgoing
                                width: cell.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.previous
                                font: number.font
                                color: number.color
                                opacity: 0
                            }
                            Text {
                                id: incoming
                                width: cell.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.shown
                                font: number.font
                                color: number.color
                            }

                            onCharacterChanged: {
                                cell.previous = cell.shown;
                                cell.shown = cell.character;
                                swap.restart();
                            }
                            Component.onCompleted: {
                                cell.shown = cell.character;
                                if (number.ready)
                                    enter.restart();
                            }

                            // The new glyph rises into place while the old one rises away.
                            ParallelAnimation {
                                id: swap
                                NumberAnimation { target: incoming; property: "y"; from: cell.rise; to: 0; duration: 200; easing.type: Easing.OutCubic }
                                NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
                                NumberAnimation { target: outgoing; property: "y"; from: 0; to: -cell.rise; duration: 200; easing.type: Easing.OutCubic }
                                NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutCubic }
                            }
                            ParallelAnimation {
                                id: enter
                                NumberAnimation { target: incoming; property: "y"; from: cell.rise; to: 0; duration: 200; easing.type: Easing.OutCubic }
                                NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
                            }
                        }
                    }
                }

                // Selection of the number with the mouse: an invisible copy of the
                // text over the cells, stretched to their width, shows only its
                // selection.
                TextEdit {
                    id: selectable
                    objectName: "tempoSelectable"
                    text: number.text
                    font: number.font
                    readOnly: true
                    selectByMouse: true
                    // Taking the keyboard focus would keep the space bar from the
                    // tap pad; the copy shortcut below stands in for it.
                    selectByKeyboard: false
                    activeFocusOnPress: false
                    color: "transparent"
                    selectedTextColor: "transparent"
                    selectionColor: Qt.rgba(root.palette.highlight.r, root.palette.highlight.g,
                                            root.palette.highlight.b, 0.35)
                    transform: Scale {
                        xScale: selectable.contentWidth > 0 ? cells.width / selectable.contentWidth : 1
                    }

                    Shortcut {
                        sequences: [StandardKey.Copy]
                        enabled: selectable.selectedText !== ""
                        onActivated: selectable.copy()
                    }
                }
            }

            Label {
                id: unit
                objectName: "tempoUnit"
                x: number.width + 6
                anchors.baseline: number.baseline
                text: qsTr("BPM")
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: root.secondaryColor
            }
        }

        Row {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            enabled: root.hasTempo

            SmallButton {
                objectName: "halveButton"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("÷2")
                tooltipText: qsTr("Half the tempo")
                onClicked: root.store.halveTempo()
            }
            SmallButton {
                objectName: "doubleButton"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("×2")
                tooltipText: qsTr("Double the tempo")
                onClicked: root.store.doubleTempo()
            }
            SmallButton {
                id: copyButton
                objectName: "copyButton"
                anchors.verticalCenter: parent.verticalCenter
                display: AbstractButton.IconOnly
                icon.name: "edit-copy"
                icon.source: "qrc:/qt/qml/Quintrel/icons/copy.svg"
                tooltipText: qsTr("Copy the tempo")
                onClicked: {
                    ViewRules.copyTempo(root.store.bpm);
                    copiedNote.show();
                }

                // Beside the button, outside the row, so the buttons stay put.
                CopiedNote {
                    id: copiedNote
                    objectName: "copiedNote"
                    x: copyButton.width + 6
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        ReadingsLine {
            anchors.horizontalCenter: parent.horizontalCenter
            store: root.store
            secondaryColor: root.secondaryColor
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: root.showsConfidence ? confidenceRow.implicitWidth : placeholder.implicitWidth
            implicitHeight: Math.max(confidenceRow.implicitHeight, placeholder.implicitHeight)

            // The beat's clarity, and beside it whether its level is in doubt.
            Row {
                id: confidenceRow
                anchors.centerIn: parent
                visible: root.showsConfidence
                spacing: 5

                ConfidenceLabel {
                    id: confidence
                    objectName: "confidenceLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    confidence: root.showsConfidence ? root.store.confidence : 0
                    inRange: root.store.readout.inRange
                    tempoRangeName: qsTr(root.store.range.name)
                }
                Label {
                    objectName: "levelDoubtNote"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.store.readout.levelDoubt
                    text: qsTr("· level in doubt")
                    font.pixelSize: 11
                    color: root.secondaryColor
                }
            }
            Label {
                id: placeholder
                objectName: "confidencePlaceholder"
                anchors.centerIn: parent
                visible: !root.showsConfidence
                text: " "
                font.pixelSize: 11
            }
        }

        DanceLine {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 32)
            store: root.store
            secondaryColor: root.secondaryColor
        }
    }
}
