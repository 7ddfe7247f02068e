pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantora

// The footer's sheet: the bill's lines with their swipe actions (edit, delete), the totals and "ตกลง".
// A tap on a row opens its deduction pop-up; the delete icon opens that row's actions, one row at a time.
Popup {
    id: sheet
    required property WeighingManualProductSearchController controller
    signal lineTapped(int index)

    parent: Overlay.overlay
    x: 0
    y: sheet.parent ? sheet.parent.height - sheet.height : 0
    width: sheet.parent ? sheet.parent.width : 360
    height: Math.min(content.implicitHeight + 24, (sheet.parent ? sheet.parent.height : 690) - 130)
    visible: sheet.controller.isLineListOpen
    onClosed: sheet.controller.closeLineList()
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: ThemeConfig.scrim54 }
    background: Rectangle {
        color: ThemeConfig.scaffoldBackground
        radius: 20
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    Column {
        id: content
        x: 16
        y: 12
        width: sheet.width - 32
        spacing: 8

        Text {
            objectName: "lineSheetTitle"
            width: content.width
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtWeighingManualMaterialList
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        Rectangle { width: content.width; height: 1; color: "white" }
        Item {
            width: content.width
            height: 22
            Text {
                anchors.left: parent.left
                text: Localizations.local.txtWeighingManualListMaterial
                color: ThemeConfig.grey700
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
            Text {
                anchors.right: parent.right
                text: Localizations.local.txtWeighingManualListQuantity
                color: ThemeConfig.grey700
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }

        Text {
            objectName: "lineSheetEmpty"
            visible: sheet.controller.itemCount === 0
            width: content.width
            height: 48
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: Localizations.local.txtWeighingManualListEmpty
            color: ThemeConfig.grey600
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }

        ListView {
            id: lines
            objectName: "lineSheetList"
            visible: sheet.controller.itemCount > 0
            width: content.width
            height: Math.min(contentHeight, (sheet.parent ? sheet.parent.height : 690) - 130 - 240)
            clip: true
            interactive: contentHeight > height
            model: sheet.controller.billLines
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                readonly property bool actionsOpen: sheet.controller.isSlidableOpen
                                                    && sheet.controller.openedSlidableIndex === row.index
                objectName: "billLine_" + row.index
                width: lines.width
                height: 60
                clip: true

                // The actions behind the row: half its width, revealed when the row slides left.
                Row {
                    visible: row.actionsOpen
                    anchors.right: parent.right
                    height: 59
                    Rectangle {
                        objectName: "billLineEdit_" + row.index
                        width: row.width / 4
                        height: parent.height
                        color: sheet.controller.primaryColor
                        Text {
                            anchors.centerIn: parent
                            text: Localizations.local.txtWeighingManualListEdit
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                sheet.controller.onSlidableTap(row.index)
                                sheet.controller.tapEditLine(row.index)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "billLineDelete_" + row.index
                        width: row.width / 4
                        height: parent.height
                        color: ThemeConfig.alertRed
                        Text {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: Localizations.local.txtWeighingManualListDelete
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                sheet.controller.onSlidableTap(row.index)
                                sheet.controller.tapDeleteLine(row.index)
                            }
                        }
                    }
                }

                Rectangle {
                    id: face
                    objectName: "billLineFace_" + row.index
                    width: row.width
                    height: 59
                    x: row.actionsOpen ? -row.width / 2 : 0
                    color: ThemeConfig.scaffoldBackground
                    Behavior on x { NumberAnimation { duration: 150 } }

                    ProductTextTile {
                        id: tile
                        x: 0
                        width: 48
                        height: 48
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.name
                        categoryId: row.modelData.categoryId
                        materialId: row.modelData.materialId
                    }
                    Text {
                        anchors.left: tile.right
                        anchors.leftMargin: 10
                        anchors.right: trailing.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.name
                        maximumLineCount: 3
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            visible: row.modelData.deductionText.length > 0
                            width: badge.implicitWidth + 10
                            height: 20
                            radius: 10
                            anchors.verticalCenter: parent.verticalCenter
                            color: ThemeConfig.alertRed
                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: row.modelData.deductionText
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 11
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.weightText
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.unitText
                            color: ThemeConfig.grey700
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 13
                        }
                        Rectangle {
                            objectName: "billLineDeleteIcon_" + row.index
                            width: 32
                            height: 32
                            radius: 16
                            anchors.verticalCenter: parent.verticalCenter
                            color: "transparent"
                            Image {
                                anchors.centerIn: parent
                                width: 22
                                height: 22
                                sourceSize.width: 44
                                sourceSize.height: 44
                                source: "qrc:/Vantora/assets/images/advance_delete.svg"
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: (mouse) => {
                            if (mouse.x > face.width - 40)
                                sheet.controller.onSlidableTap(row.index)
                            else
                                sheet.lineTapped(row.index)
                        }
                    }
                }
                Rectangle { y: 59; width: row.width; height: 1; color: "white" }
            }
        }

        Item {
            objectName: "lineSheetTotals"
            width: content.width
            height: 28
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Localizations.local.txtWeighingManualListTotal + " " + sheet.controller.billTotalWeightText + " "
                      + Localizations.local.txtWeighingManualListUnit
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.controller.billTotalPriceText + " " + Localizations.local.txtWeighingManualListBaht
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
        }

        Rectangle {
            objectName: "lineSheetConfirm"
            width: content.width
            height: 44
            radius: 8
            color: sheet.controller.primaryColor
            Text {
                anchors.centerIn: parent
                text: Localizations.local.txtWeighingManualListConfirm
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
            }
            MouseArea {
                anchors.fill: parent
                onClicked: sheet.controller.closeLineList()
            }
        }
    }
}
