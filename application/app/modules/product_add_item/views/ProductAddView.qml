pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/product-add": the materials kept on this computer, one white tile each; "+" always; without materials
// the app icon, "ไม่มีข้อมูล" and a button that opens the form.
ScreenPage {
    id: page
    required property ProductAddController controller
    title: Localizations.local.txtLocalProductsTitle
    loading: page.controller.isLoading

    actions: AbstractButton {
        objectName: "productAddButton"
        implicitWidth: 44
        implicitHeight: 44
        contentItem: Label {
            text: "+"
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 26
            font.bold: true
        }
        onClicked: page.controller.openAdd()
    }

    ColumnLayout {
        objectName: "productAddEmpty"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !page.controller.isLoading && page.controller.names.length === 0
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
            text: Localizations.local.txtLocalProductsEmpty
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
        Button {
            id: emptyAdd
            objectName: "productAddEmptyButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 160
            Layout.minimumHeight: 44
            text: Localizations.local.txtLocalProductsAdd
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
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
        objectName: "productAddList"
        anchors.fill: parent
        // An empty list would take the taps meant for the empty view's button.
        visible: !page.controller.isLoading && page.controller.names.length > 0
        clip: true
        spacing: 8
        topMargin: 12
        bottomMargin: 12
        model: page.controller.names
        delegate: Rectangle {
            id: tile
            required property string modelData
            required property int index
            objectName: "productAddRow" + tile.index
            x: 12
            width: list.width - 24
            height: 56
            radius: 8
            color: "white"
            border.color: ThemeConfig.grey300
            Label {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                elide: Text.ElideRight
                text: Localizations.local.txtLocalProductsRowPrefix + " " + tile.modelData
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openRow(tile.index)
            }
        }
    }
}
