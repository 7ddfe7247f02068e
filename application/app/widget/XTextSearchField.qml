import QtQuick
import QtQuick.Controls

// The search box above lists: a magnifier in front, the primary outline while focused; every change of
// the text is reported. With `clearable`, a cross at the end empties the box while it holds text.
TextField {
    id: search
    property string hintText: ""
    property color iconColor: "transparent"
    property bool clearable: false
    readonly property bool ownIconColor: search.iconColor.a > 0
    signal edited(string text)
    signal suffixClicked()

    implicitHeight: 44
    placeholderText: search.hintText
    placeholderTextColor: Qt.rgba(101 / 255, 101 / 255, 102 / 255, 1)
    color: "#324C7B"
    font.family: "K2D"
    font.pixelSize: 14
    selectByMouse: true
    leftPadding: 12 + magnifier.width + 6
    rightPadding: clearIcon.visible ? clearIcon.width + 8 : 12
    background: Rectangle {
        radius: 10
        color: "white"
        border.width: search.activeFocus ? 2 : 1
        border.color: search.activeFocus ? "#324C7B" : "#DDC9C9C9"
    }
    onTextChanged: search.edited(search.text)

    Item {
        id: magnifier
        width: search.ownIconColor ? 23 : 30
        height: magnifier.width
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        readonly property color tint: search.ownIconColor ? search.iconColor : Qt.rgba(178 / 255, 178 / 255, 178 / 255, 1)
        Rectangle {
            x: magnifier.width * 0.12
            y: magnifier.width * 0.12
            width: magnifier.width * 0.55
            height: magnifier.width * 0.55
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: magnifier.tint
        }
        Rectangle {
            x: magnifier.width * 0.58
            y: magnifier.width * 0.7
            width: magnifier.width * 0.35
            height: 2.5
            radius: 1.25
            rotation: 45
            color: magnifier.tint
        }
    }

    Item {
        id: clearIcon
        objectName: "searchClear"
        visible: search.clearable && search.text.length > 0
        width: 32
        height: 32
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            anchors.centerIn: parent
            width: 14
            height: 2
            radius: 1
            rotation: 45
            color: magnifier.tint
        }
        Rectangle {
            anchors.centerIn: parent
            width: 14
            height: 2
            radius: 1
            rotation: -45
            color: magnifier.tint
        }
        MouseArea {
            anchors.fill: parent
            onClicked: search.clear()
        }
    }
}
