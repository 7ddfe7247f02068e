pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T

// The style's raised box behind a control (a button, a combo box), its shadow drawn without the style's
// effect layer (ElevationShadow).
Rectangle {
    id: box
    required property T.Control control
    // The control's press, and what else keeps its ripple on (a button's down, a combo box's press).
    property bool pressed: false
    property bool held: box.pressed

    implicitHeight: box.control.Material.buttonHeight
    radius: 2

    ElevationShadow {
        elevation: box.control.enabled ? box.control.Material.elevation : 0
        radius: box.radius
    }
    Ripple {
        width: box.width
        height: box.height
        clipRadius: box.radius
        pressed: box.pressed
        anchor: box.control
        active: box.control.enabled && (box.held || box.control.visualFocus || box.control.hovered)
        color: box.control.Material.rippleColor
    }
}
