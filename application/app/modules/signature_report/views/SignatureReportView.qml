import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/signature": the pad on the left, "ตกลง" and "ล้าง" on the right, their labels reading bottom to top.
Page {
    id: page
    required property SignatureReportController controller

    readonly property color primary: ThemeConfig.primary

    background: Rectangle { color: "white" }

    component SideButton: AbstractButton {
        id: side
        property color color
        Layout.preferredHeight: 150
        Layout.minimumHeight: 80
        Layout.preferredWidth: 56
        Layout.minimumWidth: 40
        background: Rectangle {
            radius: 8
            color: side.color
            opacity: side.pressed ? 0.8 : 1
        }
        contentItem: Item {
            Label {
                anchors.centerIn: parent
                rotation: -90
                text: side.text
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
                font.bold: true
            }
        }
    }

    header: ToolBar {
        height: page.controller.landscapeLayout ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtSignatureTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "white"
            border.width: 1
            border.color: "black"

            SignaturePad {
                id: pad
                objectName: "signaturePad"
                anchors.fill: parent
                anchors.margins: 1
                drawing: page.controller.drawing
            }
        }

        ColumnLayout {
            Layout.fillHeight: true
            spacing: 0
            Item { Layout.fillHeight: true }
            SideButton {
                objectName: "confirmButton"
                text: Localizations.local.txtSignatureConfirm
                color: ThemeConfig.signedGreen
                onClicked: page.controller.saveSignature()
            }
            Item { Layout.fillHeight: true }
            SideButton {
                objectName: "clearButton"
                text: Localizations.local.txtSignatureClear
                color: ThemeConfig.alertRed
                onClicked: page.controller.clearSignature()
            }
            Item { Layout.fillHeight: true }
        }
    }
}
