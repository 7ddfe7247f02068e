pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-member-list": the search, the group chips, the active filters and one card per member.
ScreenPage {
    id: page
    required property MemberListController controller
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
            objectName: "memberSearch"
            width: parent.width
            hintText: page.controller.searchHint
            onEdited: (text) => page.controller.setQuery(text)
        }
        ListView {
            objectName: "memberGroupChips"
            width: parent.width
            height: 34
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: page.controller.groups
            delegate: ChoiceChip {
                required property string modelData
                required property int index
                objectName: "memberGroupChip" + index
                text: modelData
                selected: page.controller.isGroupSelected(modelData) && page.controller.selectedGroup.length > 0
                onClicked: page.controller.selectGroup(modelData)
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: page.controller.filterLabels.length > 0
            Repeater {
                model: page.controller.filterLabels
                delegate: Label {
                    required property string modelData
                    text: modelData
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "memberList"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        clip: true
        model: page.controller.rows
        delegate: AbstractButton {
            id: card
            required property int index
            required property string name
            required property string groupName
            required property string lastSaleText
            required property string balanceText
            objectName: "memberCard" + index
            width: list.width
            padding: 12
            onClicked: page.controller.openMember(card.index)
            background: Rectangle { radius: 12; color: card.pressed ? ThemeConfig.pageBackground : "white" }
            contentItem: ColumnLayout {
                    spacing: 6
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Image {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            sourceSize.width: 40
                            sourceSize.height: 40
                            source: "qrc:/Vantora/assets/images/person_ic.svg"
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
                                visible: card.groupName.length > 0
                                text: card.groupName
                                color: ThemeConfig.grey600
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.lastSaleText
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                        Chevron { Layout.alignment: Qt.AlignVCenter; rotation: -90 }
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ThemeConfig.divider }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: page.controller.balanceTitle
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 12
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            objectName: "memberBalance" + card.index
                            text: card.balanceText
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.bold: true
                            font.pixelSize: 15
                        }
                    }
            }
        }
    }
}
