import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Quintrel

// The window's layout, top to bottom: source picker, read-out, the chosen
// source's panel, footer with the tempo range and the donation link.
Item {
    id: root
    required property TempoStore store
    required property FileListModel files
    property WindowSettings windowSettings: null

    implicitWidth: 460
    implicitHeight: 560

    readonly property color dividerColor: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                  palette.windowText.b, 0.15)
    // The space bar taps while the tap panel is shown, whatever holds the focus.
    readonly property bool spaceTaps: panel.sourceComponent === tapPanel

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // A segmented control; choosing a segment assigns the store's source.
        TabBar {
            id: sourcePicker
            objectName: "sourcePicker"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 18
            spacing: 0
            currentIndex: root.store.source
            Accessible.name: qsTr("Source")

            // The arrow keys switch the source itself, and the focus goes
            // with it: the picker never shows one source while another is
            // active. Past either end they do nothing.
            function step(by) {
                const next = root.store.source + by;
                if (next < 0 || next >= count)
                    return;
                root.store.source = next;
                const segment = itemAt(root.store.source);
                segment.forceActiveFocus(Qt.TabFocusReason);
                // Through the picker's focus scope the reason arrives as
                // "other"; the keyboard moved it, so it shows.
                segment.focusReason = Qt.TabFocusReason;
            }

            background: Rectangle {
                implicitHeight: 24
                radius: 5
                color: palette.button
                border.color: palette.mid
            }

            Repeater {
                model: root.store.sourceNames

                TabButton {
                    id: segment
                    required property int index
                    required property string modelData

                    objectName: "sourceSegment" + index
                    text: qsTr(modelData)
                    implicitHeight: 24
                    // One Tab stop for the picker: the chosen segment.
                    focusPolicy: segment.checked ? Qt.StrongFocus : Qt.ClickFocus
                    onClicked: root.store.source = segment.index
                    Keys.onLeftPressed: sourcePicker.step(-1)
                    Keys.onRightPressed: sourcePicker.step(1)

                    // Inside the chosen segment's fill, in its text colour:
                    // a ring in the fill's own colour would not show.
                    FocusRing {
                        anchors.margins: 3
                        radius: 3
                        border.width: 1.5
                        border.color: segment.checked ? segment.palette.highlightedText : segment.palette.highlight
                    }

                    contentItem: Text {
                        text: segment.text
                        font: segment.font
                        color: segment.checked ? segment.palette.highlightedText : segment.palette.buttonText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    background: Item {
                        // The chosen segment is filled; the others are split by thin lines.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: 4
                            visible: segment.checked
                            color: segment.palette.highlight
                        }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: 4
                            visible: !segment.checked && segment.down
                            color: segment.palette.midlight
                        }
                        Rectangle {
                            width: 1
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.topMargin: 5
                            anchors.bottomMargin: 5
                            color: segment.palette.mid
                            visible: segment.index < sourcePicker.count - 1 && !segment.checked
                                     && sourcePicker.currentIndex !== segment.index + 1
                        }
                    }
                }
            }
        }

        BPMDisplay {
            id: readout
            Layout.fillWidth: true
            Layout.topMargin: 22
            Layout.bottomMargin: 22
            store: root.store
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: root.dividerColor
        }

        // Only the chosen panel exists, so each one starts afresh when shown.
        Loader {
            id: panel
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
            sourceComponent: [tapPanel, filePanel, inputPanel][root.store.source] ?? null
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: root.dividerColor
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 6

            // Which octave file and live tempi are folded into; taps stay as tapped.
            Label {
                text: qsTr("Tempo range")
                font.pixelSize: 11
                color: palette.placeholderText
            }
            ComboBox {
                id: tempoRangePicker
                objectName: "tempoRangePicker"
                property string tooltipText: qsTr("File and live tempi are shown within this range, halved or doubled to fit.")

                implicitHeight: 22
                font.pixelSize: 11
                hoverEnabled: true
                model: root.store.range.names.map(name => qsTr(name))
                currentIndex: root.store.tempoRange
                onActivated: index => root.store.tempoRange = index
                Accessible.name: qsTr("Tempo range")

                // While the tap panel is shown the space bar taps here too. The
                // panel's shortcut takes the press while the list is closed, so
                // the release must not open it; an open list holds the shortcut
                // back, so its press taps here and picks nothing.
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Space || event.modifiers !== Qt.NoModifier || !root.spaceTaps)
                        return;
                    if (!event.isAutoRepeat)
                        root.store.registerTap();
                    event.accepted = true;
                }
                Keys.onReleased: event => {
                    if (event.key === Qt.Key_Space && root.spaceTaps)
                        event.accepted = true;
                }

                FocusRing {}

                ToolTip.visible: tempoRangePicker.hovered && !tempoRangePicker.popup.visible
                ToolTip.text: tempoRangePicker.tooltipText
                ToolTip.delay: 600
            }

            // Names the ballroom dances a tempo fits, and lets taps mark bars.
            CheckBox {
                id: dancesOption
                objectName: "dancesOption"
                property string tooltipText: qsTr("Name the ballroom dances the tempo fits, in bars per minute.")

                Layout.leftMargin: 6
                implicitHeight: 22
                padding: 2
                font.pixelSize: 11
                text: qsTr("Dances")
                // Tab reaches it; a click leaves the focus where it was.
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                checked: root.store.dances.shown
                onToggled: root.store.dances.shown = checked
                Accessible.name: qsTr("Dances")
                Accessible.description: dancesOption.tooltipText
                Accessible.onPressAction: {
                    if (enabled) {
                        toggle();
                        toggled();
                    }
                }

                FocusRing {}

                ToolTip.visible: dancesOption.hovered
                ToolTip.text: dancesOption.tooltipText
                ToolTip.delay: 600
            }

            Item { Layout.fillWidth: true }

            AbstractButton {
                id: donateLink
                objectName: "donateLink"
                property string tooltipText: qsTr("Quintrel is free. Support its development.")

                text: qsTr("Donate")
                font.pixelSize: 11
                spacing: 3
                display: AbstractButton.TextBesideIcon
                focusPolicy: Qt.TabFocus
                icon.name: "emblem-favorite"
                icon.source: "qrc:/qt/qml/Quintrel/icons/heart.svg"
                icon.width: 11
                icon.height: 11
                icon.color: palette.link
                hoverEnabled: true

                HoverHandler { cursorShape: Qt.PointingHandCursor }
                Accessible.onPressAction: if (enabled) clicked()
                FocusRing { radius: 3 }
                Accessible.role: Accessible.Link
                Accessible.description: donateLink.tooltipText

                contentItem: IconLabel {
                    spacing: donateLink.spacing
                    display: donateLink.display
                    icon: donateLink.icon
                    text: donateLink.text
                    font: donateLink.font
                    color: donateLink.palette.link
                }

                ToolTip.visible: donateLink.hovered
                ToolTip.text: donateLink.tooltipText
                ToolTip.delay: 600

                // Without a browser to open it, the address is shown to copy.
                onClicked: {
                    if (!ViewRules.openDonationPage())
                        donateFallback.open();
                }
            }
        }
    }

    Popup {
        id: donateFallback
        objectName: "donateFallback"
        parent: Overlay.overlay
        x: (parent ? parent.width - width : 0) / 2
        y: parent ? parent.height - height - 44 : 0
        width: Math.min(parent ? parent.width - 32 : 420, 428)
        padding: 10

        contentItem: ColumnLayout {
            spacing: 6
            Label {
                Layout.fillWidth: true
                text: qsTr("No browser could be opened. The donation page is at:")
                wrapMode: Text.Wrap
                font.pixelSize: 11
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                TextField {
                    objectName: "donateAddress"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    text: ViewRules.donateUrl.toString()
                    font.pixelSize: 11
                    Accessible.name: qsTr("Donation page address")
                }
                PushButton {
                    objectName: "donateCopyButton"
                    text: qsTr("Copy")
                    font.pixelSize: 11
                    Accessible.name: qsTr("Copy address")
                    onClicked: ViewRules.copyText(ViewRules.donateUrl.toString())
                }
            }
        }
    }

    Component {
        id: tapPanel
        TapPanel { store: root.store }
    }
    Component {
        id: filePanel
        FilePanel { store: root.store; files: root.files; windowSettings: root.windowSettings }
    }
    Component {
        id: inputPanel
        InputPanel { store: root.store }
    }

    ToolTipPlacement {
        avoided: readout.numberItem
    }
}
