pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-stats": the month filter, the four figure cards and the waste bought, one bar per kind.
ScreenPage {
    id: page
    required property StatsController controller
    title: page.controller.title
    landscape: page.controller.landscape
    loading: page.controller.loading || (!page.controller.hasStats && page.controller.errorText.length === 0)
    errorText: page.controller.loading ? "" : page.controller.errorText
    retryText: page.controller.retryText
    onRetry: page.controller.reload()

    above: Row {
        x: 12
        topPadding: 8
        spacing: 8
        ChoiceChip {
            objectName: "statsAllChip"
            text: page.controller.allText
            selected: !page.controller.monthChosen
            onClicked: page.controller.selectAll()
        }
        ChoiceChip {
            objectName: "statsMonthChip"
            text: page.controller.monthChipText
            selected: page.controller.monthChosen
            onClicked: page.controller.pickMonth()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        visible: page.controller.hasStats && !page.controller.loading && page.controller.errorText.length === 0
        ColumnLayout {
            id: column
            y: 12
            width: Math.min(page.width - 24, 900)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            GridLayout {
                Layout.fillWidth: true
                columns: page.landscape ? 2 : 1
                columnSpacing: 12
                rowSpacing: 10
                Repeater {
                    model: page.controller.cards
                    delegate: AbstractButton {
                        id: card
                        required property int index
                        required property string caption
                        required property string value
                        required property string subtitle
                        required property string image
                        objectName: "statsCard" + index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        padding: 14
                        onClicked: page.controller.openCard(card.index)
                        background: Rectangle { radius: 12; color: card.pressed ? ThemeConfig.pageBackground : "white" }
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: card.caption
                                    color: ThemeConfig.grey600
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 13
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "statsCardValue" + card.index
                                    Layout.fillWidth: true
                                    text: card.value
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.bold: true
                                    font.pixelSize: 22
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "statsCardSubtitle" + card.index
                                    Layout.fillWidth: true
                                    visible: card.subtitle.length > 0
                                    text: card.subtitle
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 12
                                    elide: Text.ElideRight
                                }
                            }
                            Image {
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 48
                                sourceSize.width: 48
                                sourceSize.height: 48
                                source: card.image
                            }
                        }
                    }
                }
            }
            Label {
                text: page.controller.wasteTitle
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 16
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: waste.implicitHeight + 24
                radius: 12
                color: "white"
                ColumnLayout {
                    id: waste
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    Label {
                        visible: page.controller.wasteEmpty
                        text: page.controller.noWasteText
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Repeater {
                        model: page.controller.bars
                        delegate: ColumnLayout {
                            id: bar
                            required property int index
                            required property string name
                            required property real fill
                            required property color color
                            required property string label
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                Layout.fillWidth: true
                                text: bar.name
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                                elide: Text.ElideRight
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Rectangle {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 12
                                    radius: 6
                                    color: ThemeConfig.pageBackground
                                    Rectangle {
                                        width: parent.width * bar.fill
                                        height: parent.height
                                        radius: 6
                                        color: bar.color
                                    }
                                }
                                Label {
                                    objectName: "statsBarLabel" + bar.index
                                    Layout.preferredWidth: 72
                                    horizontalAlignment: Text.AlignRight
                                    text: bar.label
                                    font.family: ThemeConfig.fontFamily
                                    font.pixelSize: 13
                                    elide: Text.ElideLeft
                                }
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.divider }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        radius: 10
                        color: ThemeConfig.primary
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            Label {
                                text: page.controller.totalBuyTitle
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                            }
                            Item { Layout.fillWidth: true }
                            Label {
                                objectName: "statsTotalBuy"
                                text: page.controller.totalBuyText
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.bold: true
                                font.pixelSize: 16
                            }
                        }
                    }
                }
            }
        }
    }
}
