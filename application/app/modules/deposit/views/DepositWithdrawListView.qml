pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-withdraw-list": the members with their balances under the waste bank's two totals.
ScreenPage {
    id: page
    required property WithdrawListController controller
    readonly property var texts: page.controller.texts
    title: page.texts.title
    landscape: page.controller.landscape
    loading: page.controller.loading
    errorText: page.controller.errorText
    retryText: page.texts.retry
    empty: !page.controller.loading && page.controller.empty
    emptyText: page.texts.none
    onRetry: page.controller.reload()

    above: ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 12
            Repeater {
                model: [
                    { image: "wastebank_all_member", title: page.texts.members, value: page.controller.memberCountText },
                    { image: "pig", title: page.texts.total, value: page.controller.totalText }
                ]
                delegate: Rectangle {
                    id: figure
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.preferredHeight: 72
                    radius: 12
                    color: "white"
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 8
                        Image {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            sourceSize.width: 40
                            sourceSize.height: 40
                            source: "qrc:/Vantora/assets/images/" + figure.modelData.image + ".svg"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: figure.modelData.title
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "withdrawFigure" + figure.index
                                Layout.fillWidth: true
                                text: figure.modelData.value
                                color: ThemeConfig.primary
                                font.family: ThemeConfig.fontFamily
                                font.bold: true
                                font.pixelSize: 16
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
        XTextSearchField {
            objectName: "withdrawSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            hintText: page.texts.search
            onEdited: (text) => page.controller.query = text
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        clip: true
        model: page.controller.rows
        delegate: Rectangle {
            id: row
            required property int index
            required property string name
            required property string balanceText
            required property bool canWithdraw
            objectName: "withdrawRow" + index
            width: list.width
            height: 64
            radius: 12
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 10
                Image {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    sourceSize.width: 36
                    sourceSize.height: 36
                    source: "qrc:/Vantora/assets/images/person_ic.svg"
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: row.name
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "withdrawBalance" + row.index
                        text: row.balanceText
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 13
                    }
                }
                Button {
                    objectName: "withdrawOpen" + row.index
                    enabled: row.canWithdraw
                    text: page.texts.withdraw
                    font.family: ThemeConfig.fontFamily
                    onClicked: page.controller.withdraw(row.index)
                }
            }
        }
    }
}
