pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The truck list of the right panel: the search field and the add icon over the member's platform trucks,
// one card each (licence, type, driver, phone, and the photo when there is one).
Item {
    id: root
    required property TruckSearchMenu menu
    readonly property real textSize: SizeHelper.landscapeBodyFontSize

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            XTextFormFieldLandscape {
                objectName: "truckMenuSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtTruckMenuSearchHint
                text: root.menu.searchText
                onEdited: (text) => { root.menu.searchText = text }
            }
            AddCircleButton {
                objectName: "truckMenuAdd"
                onClicked: root.menu.addTruck()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: list
                objectName: "truckMenuList"
                anchors.fill: parent
                visible: !root.menu.isLoadingTrucks && root.menu.visibleCount > 0
                clip: true
                spacing: 3
                model: root.menu.rows
                delegate: Rectangle {
                    id: card
                    required property int index
                    required property string license
                    required property string type
                    required property string name
                    required property string tel
                    required property string imageUrl
                    objectName: "truckMenuRow_" + card.index
                    width: list.width
                    implicitHeight: Math.max(details.implicitHeight, photo.visible ? photo.height : 0) + 16
                    radius: 10
                    color: "white"
                    border.width: 1
                    border.color: ThemeConfig.divider
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.menu.choose(card.index)
                    }
                    component Line: RowLayout {
                        id: line
                        property string icon
                        property string value
                        spacing: 6
                        Image {
                            source: line.icon
                            sourceSize.width: SizeHelper.iconMiniSize
                            sourceSize.height: SizeHelper.iconMiniSize
                            Layout.preferredWidth: SizeHelper.iconMiniSize
                            Layout.preferredHeight: SizeHelper.iconMiniSize
                        }
                        Label {
                            Layout.fillWidth: true
                            text: line.value
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize - 2
                        }
                    }
                    ColumnLayout {
                        id: details
                        anchors.left: parent.left
                        anchors.right: photo.visible ? photo.left : parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 2
                        Label {
                            objectName: "truckMenuLicense"
                            Layout.fillWidth: true
                            text: card.license
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize
                            font.bold: true
                        }
                        Line { Layout.fillWidth: true; icon: "qrc:/Vantora/assets/images/truck_ic.svg"; value: card.type }
                        Line { Layout.fillWidth: true; icon: "qrc:/Vantora/assets/images/person_ic.svg"; value: card.name }
                        Line { Layout.fillWidth: true; icon: "qrc:/Vantora/assets/images/phone_ic.svg"; value: card.tel }
                    }
                    Rectangle {
                        id: photo
                        objectName: "truckMenuPhoto"
                        visible: card.imageUrl !== ""
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: SizeHelper.imgMedSize
                        height: SizeHelper.imgMedSize
                        radius: 8
                        clip: true
                        color: ThemeConfig.grey300
                        Image {
                            id: picture
                            anchors.fill: parent
                            source: card.imageUrl
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            running: picture.status === Image.Loading
                            visible: running
                        }
                    }
                }
            }
            LoadingWidget {
                objectName: "truckMenuLoading"
                anchors.centerIn: parent
                visible: root.menu.isLoadingTrucks
            }
            Label {
                objectName: "truckMenuEmpty"
                anchors.centerIn: parent
                visible: !root.menu.isLoadingTrucks && root.menu.visibleCount === 0
                text: Localizations.local.txtHotMenuNoData
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: root.textSize
            }
        }
    }
}
