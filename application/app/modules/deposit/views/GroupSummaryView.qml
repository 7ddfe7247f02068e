pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-group-summary": the search, the money / weight / carbon switch and one card per group.
ScreenPage {
    id: page
    required property GroupSummaryController controller
    title: page.controller.title
    landscape: page.controller.landscape
    loading: page.controller.loading
    empty: page.controller.emptyVisible
    emptyText: page.controller.emptyText
    errorText: page.controller.errorText
    retryText: page.controller.retryText
    onRetry: page.controller.reload()

    above: Column {
        x: 12
        width: page.width - 24
        spacing: 8
        topPadding: 8
        XTextSearchField {
            objectName: "groupSearch"
            width: parent.width
            hintText: page.controller.searchHint
            onEdited: (text) => page.controller.setQuery(text)
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            Repeater {
                model: page.controller.modeNames
                delegate: ChoiceChip {
                    required property string modelData
                    required property int index
                    objectName: "groupMode" + index
                    text: modelData
                    selected: page.controller.mode === index
                    onClicked: page.controller.setMode(index)
                }
            }
        }
    }

    // One kind of waste of a group card: its name, the bar and the value.
    component WasteBarRow: RowLayout {
        id: bar
        required property var modelData
        required property int index
        property int cardIndex
        property int nameWidth
        Layout.fillWidth: true
        spacing: 8
        Label {
            Layout.preferredWidth: bar.nameWidth
            text: bar.modelData.name
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 10
            radius: 5
            color: ThemeConfig.pageBackground
            Rectangle {
                width: parent.width * bar.modelData.fill
                height: parent.height
                radius: 5
                color: bar.modelData.color
            }
        }
        Label {
            objectName: "groupBar" + bar.cardIndex + "_" + bar.index
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignRight
            text: bar.modelData.label
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 12
            elide: Text.ElideLeft
        }
    }

    ListView {
        id: list
        objectName: "groupList"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        clip: true
        model: page.controller.cards
        delegate: AbstractButton {
            id: card
            required property int index
            required property string name
            required property string membersText
            required property string totalText
            required property string carbonText
            required property var bars
            objectName: "groupCard" + index
            width: list.width
            padding: 12
            onClicked: page.controller.openGroup(card.index)
            background: Rectangle { radius: 12; color: card.pressed ? ThemeConfig.pageBackground : "white" }
            contentItem: ColumnLayout {
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Image {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        sourceSize.width: 40
                        sourceSize.height: 40
                        source: "qrc:/Vantora/assets/images/group.svg"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: card.name
                            font.family: ThemeConfig.fontFamily
                            font.bold: true
                            font.pixelSize: 15
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.membersText
                            color: ThemeConfig.grey600
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    Chevron { Layout.alignment: Qt.AlignVCenter; rotation: -90 }
                }
                Label {
                    objectName: "groupCarbon" + card.index
                    Layout.fillWidth: true
                    visible: page.controller.mode === 2
                    horizontalAlignment: Text.AlignRight
                    text: card.carbonText
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                    elide: Text.ElideLeft
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: page.controller.mode !== 2
                    Label {
                        text: page.controller.wasteTitle
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        objectName: "groupTotal" + card.index
                        text: card.totalText
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 14
                    }
                }
                Repeater {
                    model: page.controller.mode !== 2 ? card.bars : []
                    delegate: WasteBarRow {
                        cardIndex: card.index
                        nameWidth: page.landscape ? 200 : 90
                    }
                }
            }
        }
    }
}
