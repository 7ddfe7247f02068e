import QtQuick
import QtQuick.Layouts
import Vantora

// A section card of the left panel: an avatar, a read-only field with its hint, an optional trailing
// element; a highlighted border while its section is selected, red while in error, grey while disabled.
Rectangle {
    id: card
    property string avatarSource: ""
    property string text: ""
    property string hintText: ""
    property bool highlighted: false
    property bool error: false
    property bool interactive: true
    // Room at the left for a mark drawn over the card's corner (the vehicle toggle), so that it covers
    // neither the avatar nor the text.
    property real leadingInset: 0
    property alias trailing: trailingSlot.data
    // A mark before the text (the member mark of a customer).
    property alias leading: leadingSlot.data
    // A thin border while neither highlighted nor in error (a customer with a grade).
    property bool framed: false
    // The share of the avatar's circle that its picture takes (a wide picture shows taller with more).
    property real avatarFill: 0.7
    // A tap on the avatar is its own (a picture to look at) instead of the card's.
    property bool avatarTappable: false
    signal tapped()
    signal avatarTapped()

    // The design height, or more when the scaled text needs it.
    implicitHeight: Math.max(SizeHelper.scaledHeight(44), label.implicitHeight + 2 * SizeHelper.scaledWidth(3))
    radius: 10
    color: card.interactive ? "white" : ThemeConfig.inactiveFill
    border.width: card.highlighted || card.error ? 2 : card.framed ? 1 : 0
    border.color: card.error ? ThemeConfig.alertRed : ThemeConfig.primaryFrame

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: SizeHelper.scaledWidth(3) + card.leadingInset
        anchors.rightMargin: SizeHelper.scaledWidth(3)
        spacing: SizeHelper.scaledWidth(3)
        Rectangle {
            Layout.preferredWidth: card.height - SizeHelper.scaledWidth(4)
            Layout.preferredHeight: card.height - SizeHelper.scaledWidth(4)
            radius: width / 2
            color: ThemeConfig.sectionHeaderFill
            visible: card.avatarSource !== ""
            Image {
                id: avatar
                // A network picture that fails shows the placeholder.
                property string failedSource: ""
                objectName: card.objectName + "_avatar"
                anchors.fill: parent
                anchors.margins: parent.width * (1 - card.avatarFill) / 2
                sourceSize.width: width
                source: card.avatarSource !== "" && card.avatarSource === avatar.failedSource
                        ? "qrc:/Vantora/assets/images/default_placeholder.svg" : card.avatarSource
                fillMode: Image.PreserveAspectFit
                onStatusChanged: if (avatar.status === Image.Error) avatar.failedSource = card.avatarSource
            }
            MouseArea {
                anchors.fill: parent
                enabled: card.avatarTappable && card.interactive
                onClicked: card.avatarTapped()
            }
        }
        Item {
            id: leadingSlot
            visible: leadingSlot.childrenRect.width > 0
            Layout.preferredWidth: childrenRect.width
            Layout.preferredHeight: childrenRect.height
        }
        Text {
            id: label
            objectName: card.objectName + "_text"
            Layout.fillWidth: true
            text: card.text !== "" ? card.text : card.hintText
            color: card.text !== "" ? ThemeConfig.primary : ThemeConfig.grey500
            elide: Text.ElideRight
            font.family: ThemeConfig.fontFamily
            font.pixelSize: SizeHelper.landscapeBodyFontSize
        }
        Item {
            id: trailingSlot
            Layout.preferredWidth: childrenRect.width
            Layout.preferredHeight: childrenRect.height
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: card.interactive
        onClicked: card.tapped()
        z: -1
    }
}
