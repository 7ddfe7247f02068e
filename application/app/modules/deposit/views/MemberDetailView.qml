pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-member-detail": the member's balance with "ถอน", the recent sales and the totals.
ScreenPage {
    id: page
    required property MemberDetailController controller
    title: page.controller.title
    landscape: page.controller.landscape

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            y: 16
            width: Math.min(page.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                sourceSize.width: 72
                sourceSize.height: 72
                source: "qrc:/Vantora/assets/images/person_ic.svg"
            }
            Label {
                objectName: "memberName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.name
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 18
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: page.controller.telText
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
                elide: Text.ElideRight
            }
            Label {
                text: page.controller.balanceTitle
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 15
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    radius: 10
                    color: "white"
                    border.width: 1
                    border.color: ThemeConfig.grey300
                    Label {
                        objectName: "memberDetailBalance"
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        verticalAlignment: Text.AlignVCenter
                        text: page.controller.balanceText
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                }
                Button {
                    objectName: "memberWithdraw"
                    Layout.preferredHeight: 44
                    Layout.preferredWidth: 96
                    text: page.controller.withdrawText
                    enabled: page.controller.canWithdraw
                    font.family: ThemeConfig.fontFamily
                    onClicked: page.controller.withdraw()
                }
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: page.controller.loading
                running: page.controller.loading
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: !page.controller.loading && page.controller.errorText.length > 0
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.controller.errorText
                    color: ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "memberDetailRetry"
                    Layout.alignment: Qt.AlignHCenter
                    text: page.controller.retryText
                    flat: true
                    font.family: ThemeConfig.fontFamily
                    onClicked: page.controller.reload()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: !page.controller.loading && page.controller.errorText.length === 0
                spacing: 8
                Label {
                    text: page.controller.salesTitle
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 15
                }
                Label {
                    visible: !page.controller.hasSales
                    text: page.controller.noSalesText
                    color: ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: sales.implicitHeight + 16
                    visible: page.controller.hasSales
                    radius: 12
                    color: "white"
                    Column {
                        id: sales
                        x: 12
                        y: 8
                        width: parent.width - 24
                        Repeater {
                            model: page.controller.sales
                            delegate: RowLayout {
                                id: sale
                                required property int index
                                required property string dateText
                                required property string code
                                required property string amountText
                                width: sales.width
                                height: 52
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        Layout.fillWidth: true
                                        text: sale.dateText
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 14
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: sale.code
                                        color: ThemeConfig.grey600
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 12
                                        elide: Text.ElideRight
                                    }
                                }
                                Label {
                                    objectName: "memberSaleAmount" + sale.index
                                    text: sale.amountText
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 14
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: totals.implicitHeight + 24
                    radius: 12
                    color: ThemeConfig.primary
                    GridLayout {
                        id: totals
                        x: 12
                        y: 12
                        width: parent.width - 24
                        columns: 2
                        rowSpacing: 8
                        Label {
                            text: page.controller.volumeTitle
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                        }
                        Label {
                            objectName: "memberVolume"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            text: page.controller.volumeText
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                            elide: Text.ElideLeft
                        }
                        Label {
                            text: page.controller.buyTitle
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                        }
                        Label {
                            objectName: "memberBuy"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignRight
                            text: page.controller.buyText
                            color: "white"
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                            elide: Text.ElideLeft
                        }
                    }
                }
            }
        }
    }
}
