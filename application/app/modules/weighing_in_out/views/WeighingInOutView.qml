pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-in-out": the vehicles weighed in that wait for their weigh-out, by day; a tap weighs one out,
// a swipe to the left deletes it after the manager's PIN.
ScreenPage {
    id: page
    required property WeighingInOutController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 16 : 14
    readonly property bool hasDays: page.controller.daySections.length > 0
    readonly property bool hasSummary: page.controller.weighingSummaryList.length > 0

    title: Localizations.local.txtInOutTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    component Buttons: RowLayout {
        spacing: 12
        RoundButton {
            objectName: "inOutTypesButton"
            implicitWidth: 48
            implicitHeight: 48
            text: "•••"
            Material.background: "white"
            onClicked: page.controller.showWeighingCarDialog()
        }
        Button {
            objectName: "inOutAddButton"
            implicitHeight: 48
            text: Localizations.local.txtInOutAdd
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            Material.background: ThemeConfig.primary
            Material.foreground: "white"
            onClicked: page.controller.addInOutWeighing(page.landscape)
        }
    }

    // A weigh-in photo; nothing shows for a line without one or a picture that does not load.
    component Thumb: Rectangle {
        id: thumb
        required property string modelData
        width: page.landscape ? 24 : 44
        height: thumb.width
        radius: 5
        color: ThemeConfig.grey300
        visible: thumb.modelData !== ""
        clip: true
        Image {
            anchors.fill: parent
            source: thumb.modelData
            fillMode: Image.PreserveAspectCrop
        }
    }

    Rectangle {
        objectName: "offlineBanner"
        id: banner
        visible: page.offline
        anchors.top: parent.top
        width: parent.width
        height: visible ? bannerText.implicitHeight + 8 : 0
        color: ThemeConfig.alertRed
        Label {
            id: bannerText
            anchors.centerIn: parent
            text: Localizations.local.txtInOutOfflineBanner
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
    }

    Item {
        id: leftPanel
        visible: page.landscape
        anchors.top: banner.bottom
        anchors.left: parent.left
        width: page.landscape ? parent.width / 2 : 0
        height: parent.height - banner.height
        Buttons {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 16
        }
    }

    Rectangle {
        id: listPanel
        objectName: "inOutListPanel"
        anchors.top: banner.bottom
        anchors.right: parent.right
        width: page.landscape ? parent.width / 2 : parent.width
        height: parent.height - banner.height
        color: page.landscape ? ThemeConfig.summaryBackground : "transparent"

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            Buttons {
                visible: !page.landscape
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "inOutListTitle"
                text: Localizations.local.txtInOutListTitle
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: page.textSize + 2
            }
            XTextSearchField {
                objectName: "inOutSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtInOutSearchHint
                onEdited: (text) => page.controller.searchText = text
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    objectName: "inOutEmpty"
                    visible: !page.hasDays && !page.hasSummary && !page.controller.isLoading
                    anchors.centerIn: parent
                    spacing: 8
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/Vantora/assets/images/app_icon.svg"
                        sourceSize.width: 72
                        sourceSize.height: 72
                    }
                    Label {
                        text: Localizations.local.txtInOutEmpty
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                    }
                }

                ListView {
                    id: list
                    objectName: "inOutList"
                    anchors.fill: parent
                    clip: true
                    visible: page.hasDays || page.hasSummary
                    model: page.hasDays ? page.controller.daySections : (page.hasSummary ? 1 : 0)
                    onDragEnded: {
                        if (list.contentY < list.originY - 64)
                            page.controller.refresh()
                    }
                    footer: Item { width: 1; height: 30 }

                    delegate: Column {
                        id: section
                        required property int index
                        required property var modelData
                        width: list.width

                        WeighingInOutNoProductWidget {
                            width: section.width
                            visible: section.index === 0 && page.hasSummary
                            controller: page.controller
                            textSize: page.textSize
                        }

                        Rectangle {
                            objectName: "inOutDayBar_" + section.index
                            visible: page.hasDays
                            width: parent.width
                            height: visible ? dayText.implicitHeight + 12 : 0
                            color: ThemeConfig.primary
                            Label {
                                id: dayText
                                anchors.verticalCenter: parent.verticalCenter
                                x: 12
                                width: parent.width - 24
                                elide: Text.ElideRight
                                text: page.hasDays ? section.modelData.title : ""
                                color: "white"
                                font.bold: true
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: page.textSize
                            }
                        }

                        Repeater {
                            model: page.hasDays ? section.modelData.bills : []
                            delegate: SwipeDelegate {
                                id: card
                                required property int index
                                required property var modelData
                                objectName: "inOutCard_" + section.index + "_" + card.index
                                width: section.width
                                padding: 8
                                onClicked: page.controller.weighOut(section.index, card.index)
                                swipe.right: Rectangle {
                                    width: 72
                                    height: card.height
                                    anchors.right: parent.right
                                    color: ThemeConfig.alertRed
                                    Label {
                                        anchors.centerIn: parent
                                        text: "\u2715"
                                        color: "white"
                                        font.pixelSize: 22
                                    }
                                }
                                swipe.onCompleted: page.controller.deleteBill(section.index, card.index)
                                readonly property bool deleting: page.controller.deleting
                                // The card slides back once the question has ended; a deleted bill leaves with the reload.
                                onDeletingChanged: if (!card.deleting) card.swipe.close()
                                contentItem: RowLayout {
                                    spacing: 8
                                    ColumnLayout {
                                        Layout.preferredWidth: 56
                                        spacing: 2
                                        Image {
                                            Layout.alignment: Qt.AlignHCenter
                                            source: card.modelData.isTruck ? "qrc:/Vantora/assets/images/truck_icon.svg"
                                                                           : "qrc:/Vantora/assets/images/truck_ic.svg"
                                            sourceSize.width: 32
                                            sourceSize.height: 32
                                        }
                                        Label {
                                            Layout.alignment: Qt.AlignHCenter
                                            text: card.modelData.time
                                            font.family: ThemeConfig.fontFamily
                                            font.pixelSize: page.textSize - 2
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 2
                                        spacing: 2
                                        Label {
                                            objectName: "inOutNumber"
                                            Layout.fillWidth: true
                                            text: card.modelData.number
                                            elide: Text.ElideRight
                                            font.bold: true
                                            font.family: ThemeConfig.fontFamily
                                            font.pixelSize: page.textSize
                                        }
                                        RowLayout {
                                            Layout.fillWidth: true
                                            Label {
                                                Layout.fillWidth: true
                                                text: card.modelData.customerName
                                                maximumLineCount: 2
                                                wrapMode: Text.Wrap
                                                elide: Text.ElideRight
                                                font.family: ThemeConfig.fontFamily
                                                font.pixelSize: page.textSize - 2
                                            }
                                            Label {
                                                objectName: "inOutMember"
                                                visible: card.modelData.isMember
                                                text: "\u2605"
                                                color: ThemeConfig.primary
                                                font.pixelSize: page.textSize
                                            }
                                        }
                                    }
                                    Flow {
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Repeater {
                                            model: card.modelData.photos
                                            delegate: Thumb {}
                                        }
                                    }
                                    Label {
                                        text: card.modelData.isBuy ? Localizations.local.txtInOutBuy : Localizations.local.txtInOutSell
                                        color: card.modelData.isBuy ? ThemeConfig.primary : ThemeConfig.alertRed
                                        font.bold: true
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: page.textSize
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
