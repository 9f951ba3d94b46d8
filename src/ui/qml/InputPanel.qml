import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quintrel

// Live input: the device and its channels, the level, Listen/Stop, a new
// look for devices and the status line. Nothing here is ever disabled.
Item {
    id: root
    objectName: "inputPanel"
    required property TempoStore store

    readonly property bool hasError: store.inputError !== undefined
    readonly property color secondaryColor: Qt.rgba(palette.windowText.r, palette.windowText.g,
                                                    palette.windowText.b, 0.6)
    // Both pickers' labels share one width, so the pop-ups line up.
    readonly property real labelWidth: Math.max(inputLabel.implicitWidth, channelsLabel.implicitWidth)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // Fills the panel: the plot takes the height the controls leave.
    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                id: inputLabel
                Layout.preferredWidth: root.labelWidth
                text: qsTr("Input")
            }
            ComboBox {
                id: devicePicker
                objectName: "devicePicker"
                Layout.fillWidth: true
                model: root.store.live.deviceEntries
                currentIndex: root.store.live.deviceIndex
                onActivated: index => root.store.live.deviceIndex = index
                Accessible.name: inputLabel.text
                FocusRing {}
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                id: channelsLabel
                Layout.preferredWidth: root.labelWidth
                text: qsTr("Channels")
            }
            ComboBox {
                id: channelPicker
                objectName: "channelPicker"
                property string tooltipText: qsTr("Which inputs to analyse")

                Layout.fillWidth: true
                hoverEnabled: true
                visible: ViewRules.showsChannelPicker(root.store.selectedDevice)
                model: root.store.live.channelModeNames.map(name => qsTr(name))
                currentIndex: root.store.channelMode
                onActivated: index => root.store.channelMode = index
                Accessible.name: channelsLabel.text
                Accessible.description: channelPicker.tooltipText
                FocusRing {}

                ToolTip.visible: channelPicker.hovered && !channelPicker.popup.visible
                ToolTip.text: channelPicker.tooltipText
                ToolTip.delay: 600
            }
            Label {
                objectName: "monoInputText"
                Layout.fillWidth: true
                visible: !channelPicker.visible
                text: qsTr("Mono input")
                color: root.secondaryColor
            }
        }

        LevelMeter {
            objectName: "levelMeter"
            Layout.fillWidth: true
            level: root.store.live.meterLevel
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Input level")
        }

        RowLayout {
            Layout.fillWidth: true

            // Prominent: filled with its tint, red while listening.
            PushButton {
                id: listenButton
                objectName: "listenButton"
                readonly property color tint: root.store.isListening ? ViewRules.red : root.palette.highlight

                text: root.store.isListening ? qsTr("Stop") : qsTr("Listen")
                icon.name: root.store.isListening ? "media-playback-stop" : "audio-input-microphone"
                icon.source: root.store.isListening ? "qrc:/qt/qml/Quintrel/icons/stop.svg"
                                                     : "qrc:/qt/qml/Quintrel/icons/microphone.svg"
                icon.color: "white"
                highlighted: true
                horizontalPadding: 10
                palette.buttonText: "white"
                implicitWidth: Math.max(80, implicitContentWidth) + leftPadding + rightPadding

                background: Rectangle {
                    implicitHeight: 24
                    radius: 5
                    color: listenButton.down ? Qt.darker(listenButton.tint, 1.2)
                         : listenButton.hovered ? Qt.lighter(listenButton.tint, 1.08)
                         : listenButton.tint
                    border.color: Qt.darker(listenButton.tint, 1.25)
                }

                onClicked: root.store.toggleListening()
            }

            PushButton {
                id: refreshButton
                objectName: "refreshButton"
                property string tooltipText: qsTr("Look for audio inputs again")

                display: AbstractButton.IconOnly
                icon.name: "view-refresh"
                icon.source: "qrc:/qt/qml/Quintrel/icons/refresh.svg"
                icon.color: palette.buttonText
                implicitWidth: implicitHeight + 6
                hoverEnabled: true
                Accessible.name: refreshButton.tooltipText

                ToolTip.visible: refreshButton.hovered
                ToolTip.text: refreshButton.tooltipText
                ToolTip.delay: 600

                onClicked: root.store.refreshDevices()
            }

            Item { Layout.fillWidth: true }
        }

        Label {
            objectName: "statusLine"
            Layout.fillWidth: true
            text: root.hasError ? root.store.inputError : root.store.liveStatus
            font.pixelSize: 11
            color: root.hasError ? ViewRules.red : root.secondaryColor
            wrapMode: Text.Wrap
        }

        // The read-out's last five minutes, once listening has given a
        // second, kept after Stop until the next Listen. Ctrl+C or its menu
        // copies them as text.
        LiveTempoPlot {
            id: livePlot
            objectName: "livePlot"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 72
            visible: seconds > 0
            store: root.store
            lineColor: root.palette.highlight
            textColor: root.secondaryColor
            Accessible.role: Accessible.Chart
            Accessible.name: qsTr("Tempo over the last five minutes")
            Accessible.description: livePlot.reading
            onCopied: liveCopiedNote.show()

            FocusRing {}
            PlotCopyMenu { plot: livePlot }
            CopiedNote {
                id: liveCopiedNote
                objectName: "liveCopiedNote"
                anchors.right: parent.right
                anchors.top: parent.top
                color: root.secondaryColor
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: livePlot.visible
            spacing: 8
            Label {
                objectName: "liveReference"
                visible: livePlot.visible && livePlot.referenceText !== ""
                text: livePlot.referenceText
                font.pixelSize: 11
                color: root.secondaryColor
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "liveReading"
                // Keeps its line when nothing is picked, so the plot does not jump.
                text: livePlot.reading !== "" ? livePlot.reading : " "
                font.pixelSize: 11
                color: root.secondaryColor
            }
        }
        // Without a plot the controls sit at the top.
        Item {
            Layout.fillHeight: true
            visible: !livePlot.visible
        }
    }
}
