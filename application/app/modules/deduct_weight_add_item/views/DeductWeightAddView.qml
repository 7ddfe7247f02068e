pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deduct-weight-add": one card per rule (name above, the amount below, online an edit mark); "+" and the
// edit marks only online; without rules the app icon, "ไม่มีข้อมูล" and a button that opens the form.
ScreenPage {
    id: page
    required property DeductWeightAddController controller
    readonly property real textSize: page.landscape ? 18 : 16
    title: Localizations.local.txtDeductTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    actions: AbstractButton {
        objectName: "deductAddButton"
        visible: !page.controller.offline
        implicitWidth: 44
        implicitHeight: 44
        contentItem: Label {
            text: "+"
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? 30 : 26
            font.bold: true
        }
        onClicked: page.controller.openAdd()
    }

    above: Rectangle {
        objectName: "offlineBanner"
        visible: page.controller.offline
        width: page.width
        height: page.controller.offline ? bannerText.implicitHeight + 8 : 0
        color: ThemeConfig.alertRed
        Label {
            id: bannerText
            anchors.centerIn: parent
            text: Localizations.local.txtDeductOfflineBanner
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
    }

    ColumnLayout {
        objectName: "deductEmpty"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !page.controller.isLoading && page.controller.rows.length === 0
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
            sourceSize.width: 96
            sourceSize.height: 96
            source: "qrc:/Vantora/assets/images/app_icon.svg"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtDeductEmpty
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
        Button {
            id: emptyAdd
            objectName: "deductEmptyAddButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 160
            Layout.minimumHeight: 44
            text: Localizations.local.txtDeductAddData
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            background: Rectangle { radius: 8; color: ThemeConfig.primary }
            contentItem: Label {
                text: emptyAdd.text
                font: emptyAdd.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: page.controller.openAdd()
        }
    }

    ListView {
        id: list
        objectName: "deductList"
        anchors.fill: parent
        // An empty list would take the taps meant for the empty view's button.
        visible: !page.controller.isLoading && page.controller.rows.length > 0
        clip: true
        spacing: 12
        topMargin: 12
        bottomMargin: 12
        model: page.controller.rows
        delegate: Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "deductCard" + card.index
            x: 12
            width: list.width - 24
            height: cardColumn.implicitHeight
            radius: 10
            color: "white"
            border.color: ThemeConfig.grey300
            clip: true
            Column {
                id: cardColumn
                width: card.width
                Rectangle {
                    width: parent.width
                    height: nameLabel.implicitHeight + 20
                    radius: 10
                    color: ThemeConfig.primary
                    Label {
                        id: nameLabel
                        anchors.verticalCenter: parent.verticalCenter
                        x: 16
                        width: parent.width - 32
                        text: card.modelData.name
                        elide: Text.ElideRight
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                        font.weight: Font.Medium
                    }
                }
                Item {
                    width: parent.width
                    height: amountLabel.implicitHeight + 20
                    Label {
                        id: amountLabel
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: editMark.left
                        anchors.rightMargin: 8
                        text: card.modelData.amount
                        elide: Text.ElideRight
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                    }
                    Row {
                        id: editMark
                        objectName: "deductEditMark" + card.index
                        visible: !page.controller.offline
                        width: page.controller.offline ? 0 : implicitWidth
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        spacing: 4
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            sourceSize.width: 18
                            sourceSize.height: 18
                            source: "qrc:/Vantora/assets/images/edit_pencil_icon.svg"
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Localizations.local.txtDeductEditMark
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: page.textSize - 2
                        }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openCard(card.index)
            }
        }
    }
}
