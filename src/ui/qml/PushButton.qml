import QtQuick
import QtQuick.Controls

// A button of the window: it shows a focus ring when the keyboard reaches it,
// and a screen reader's press clicks it (Qt Quick's own press action reports
// success and does nothing).
Button {
    id: control
    Accessible.onPressAction: if (control.enabled) control.clicked()

    FocusRing {}
}
