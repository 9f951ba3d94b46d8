import QtQuick
import QtQuick.Controls

// The tap pad's look: a white label on an orange gradient with rounded
// corners; while held, the gradient darkens and the whole pad shrinks a little.
Button {
    id: control

    // 0 released, 1 held; eased so the press reads as a soft push.
    property real pressAmount: control.down ? 1 : 0
    Behavior on pressAmount {
        NumberAnimation { duration: 80; easing.type: Easing.OutCubic }
    }

    readonly property real darkening: 0.12 * pressAmount
    readonly property color topColor: shade(1.0, 0.62, 0.2)
    readonly property color bottomColor: shade(0.94, 0.42, 0.1)

    function shade(red, green, blue) {
        return Qt.rgba(Math.max(0, red - darkening), Math.max(0, green - darkening),
                       Math.max(0, blue - darkening), 1);
    }

    scale: 1 - 0.02 * pressAmount
    focusPolicy: Qt.NoFocus
    padding: 0

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 18
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: control.topColor }
            GradientStop { position: 1; color: control.bottomColor }
        }
    }
}
