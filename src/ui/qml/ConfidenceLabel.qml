import QtQuick
import QtQuick.Controls
import Quintrel

// How sure an estimate is: the level's text and dot colour, the percentage
// as its tooltip, which also tells of a tempo outside the tempo range.
DotLabelStyle {
    id: root

    property real confidence
    property bool inRange: true
    property string tempoRangeName
    readonly property string tooltipText: ViewRules.confidenceTooltip(confidence, inRange, tempoRangeName)

    text: ViewRules.confidenceText(confidence)
    dotColor: ViewRules.confidenceColour(confidence)

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.tooltipText
    ToolTip.delay: 600
}
