import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// A device setting's switch with its "on"/"off" text beside it: primary when on, grey when off. It shows
// `checked` as given; a press only asks for the change (`toggled`), the owner's state answers.
RowLayout {
    id: onOff
    property bool checked: false
    property bool interactive: true
    property color activeColor: "#324C7B"
    signal toggled()
    spacing: 4

    Label {
        objectName: onOff.objectName + "_text"
        text: onOff.checked ? Localizations.local.txtOnOffSwitchOn : Localizations.local.txtOnOffSwitchOff
        color: onOff.checked ? onOff.activeColor : "#9E9E9E"
        font.family: "K2D"
        font.pixelSize: 14
    }
    Switch {
        objectName: onOff.objectName + "_switch"
        checkable: false
        checked: onOff.checked
        enabled: onOff.interactive
        Material.accent: onOff.activeColor
        onClicked: onOff.toggled()
    }
}
