import QtQuick
import QtQuick.Controls

// Keeps the window's tooltips (one popup, shared by every control) off the
// read-out's number: a tooltip that would cover it above its control opens
// below instead, and beside the control when below would cover it too. The
// others keep the style's place above their control.
Item {
    id: root
    // What no tooltip may cover.
    required property Item avoided
    readonly property ToolTip tip: ToolTip.toolTip
    readonly property real gap: 3

    function covers(control, x, y, width, height) {
        const at = root.avoided.mapToItem(control, 0, 0, root.avoided.width, root.avoided.height);
        return x < at.x + at.width && at.x < x + width && y < at.y + at.height && at.y < y + height;
    }

    // Where the tooltip goes, in its control's coordinates.
    function place(control, width, height) {
        const centred = (control.width - width) / 2;
        const above = Qt.point(centred, -height - gap);
        if (!root.avoided || !root.avoided.visible || !covers(control, above.x, above.y, width, height))
            return above;
        const below = Qt.point(centred, control.height + gap);
        if (!covers(control, below.x, below.y, width, height))
            return below;
        return Qt.point(control.width + gap, (control.height - height) / 2);
    }

    readonly property point placed: tip && tip.parent ? place(tip.parent, tip.implicitWidth, tip.implicitHeight)
                                                      : Qt.point(0, 0)

    Binding {
        target: root.tip
        when: root.tip && root.tip.parent
        property: "x"
        value: root.placed.x
    }
    Binding {
        target: root.tip
        when: root.tip && root.tip.parent
        property: "y"
        value: root.placed.y
    }
}
