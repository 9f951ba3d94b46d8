import QtQuick

// The keyboard focus mark for controls whose own look shows none: a frame in
// the highlight colour just outside its parent, while the parent has focus
// from the keyboard (a control's visualFocus, else its active focus).
Rectangle {
    objectName: "focusRing"
    readonly property bool shown: parent ? (parent.visualFocus ?? parent.activeFocus) : false

    anchors.fill: parent
    anchors.margins: -2
    z: 1000
    visible: shown
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: palette.highlight
}
