pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/deposit-approval": the summary card of the tab shown, the pending and the approved tabs.
ScreenPage {
    id: page
    required property ApprovalController controller
    readonly property var texts: page.controller.texts
    title: page.texts.title
    landscape: page.controller.landscape

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Rectangle {
            objectName: "approvalSummary"
            Layout.fillWidth: true
            Layout.preferredHeight: 84
            radius: 14
            color: ThemeConfig.primary
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 2
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: page.controller.summaryTitle
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Label {
                    objectName: "approvalSummaryValue"
                    Layout.alignment: Qt.AlignHCenter
                    text: page.controller.summaryValue
                    color: "white"
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 24
                }
            }
        }

        TabBar {
            id: tabs
            Layout.fillWidth: true
            currentIndex: page.controller.tab
            onCurrentIndexChanged: page.controller.tab = tabs.currentIndex
            TabButton {
                objectName: "approvalTabPending"
                text: page.controller.pendingTabText
                font.family: ThemeConfig.fontFamily
            }
            TabButton {
                objectName: "approvalTabApproved"
                text: page.controller.approvedTabText
                font.family: ThemeConfig.fontFamily
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: page.controller.tab

            // The pending requests.
            Item {
                BusyIndicator { anchors.centerIn: parent; visible: page.controller.loading; running: visible }
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width
                    visible: !page.controller.loading && page.controller.pendingError.length > 0
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: page.controller.pendingError
                        color: ThemeConfig.grey600
                        wrapMode: Text.Wrap
                        font.family: ThemeConfig.fontFamily
                    }
                    Button {
                        objectName: "approvalPendingRetry"
                        Layout.alignment: Qt.AlignHCenter
                        flat: true
                        text: page.texts.retry
                        font.family: ThemeConfig.fontFamily
                        onClicked: page.controller.reload()
                    }
                }
                Label {
                    anchors.centerIn: parent
                    visible: !page.controller.loading && page.controller.pendingError.length === 0
                             && pendingList.count === 0
                    text: page.texts.noPending
                    color: ThemeConfig.grey600
                    font.family: ThemeConfig.fontFamily
                }
                ListView {
                    id: pendingList
                    anchors.fill: parent
                    visible: !page.controller.loading && page.controller.pendingError.length === 0
                    spacing: 10
                    clip: true
                    model: page.controller.pending
                    delegate: Rectangle {
                        id: pendingCard
                        required property int index
                        required property string name
                        objectName: "approvalPending" + index
                        width: pendingList.width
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
                            Label {
                                Layout.fillWidth: true
                                text: pendingCard.name
                                font.family: ThemeConfig.fontFamily
                                font.bold: true
                                font.pixelSize: 15
                                elide: Text.ElideRight
                            }
                            Button {
                                objectName: "approvalOpen" + pendingCard.index
                                text: page.texts.approve
                                font.family: ThemeConfig.fontFamily
                                onClicked: page.controller.openPending(pendingCard.index)
                            }
                        }
                    }
                }
            }

            // The approved withdrawals of the chosen day, or of all days.
            ColumnLayout {
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    ChoiceChip {
                        objectName: "approvalShowAll"
                        text: page.texts.all
                        selected: page.controller.showAll
                        onClicked: page.controller.chooseShowAll()
                    }
                    AbstractButton {
                        id: dateBox
                        objectName: "approvalDateBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        onClicked: page.controller.pickDate()
                        background: Rectangle {
                            radius: 8
                            color: "white"
                            border.width: 1
                            border.color: ThemeConfig.grey300
                        }
                        contentItem: RowLayout {
                            spacing: 6
                            Label {
                                objectName: "approvalDateText"
                                Layout.leftMargin: 10
                                Layout.fillWidth: true
                                text: page.controller.dateBoxText
                                color: page.controller.showAll ? ThemeConfig.grey600 : ThemeConfig.textColor
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14
                                elide: Text.ElideRight
                            }
                            Chevron { Layout.rightMargin: 8; Layout.alignment: Qt.AlignVCenter }
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    BusyIndicator { anchors.centerIn: parent; visible: page.controller.loading; running: visible }
                    ColumnLayout {
                        anchors.centerIn: parent
                        width: parent.width
                        visible: !page.controller.loading && page.controller.approvedError.length > 0
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: page.controller.approvedError
                            color: ThemeConfig.grey600
                            wrapMode: Text.Wrap
                            font.family: ThemeConfig.fontFamily
                        }
                        Button {
                            objectName: "approvalApprovedRetry"
                            Layout.alignment: Qt.AlignHCenter
                            flat: true
                            text: page.texts.retry
                            font.family: ThemeConfig.fontFamily
                            onClicked: page.controller.reload()
                        }
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: !page.controller.loading && page.controller.approvedError.length === 0
                                 && approvedList.count === 0
                        text: page.texts.noApproved
                        color: ThemeConfig.grey600
                        font.family: ThemeConfig.fontFamily
                    }
                    ListView {
                        id: approvedList
                        anchors.fill: parent
                        visible: !page.controller.loading && page.controller.approvedError.length === 0
                        spacing: 10
                        clip: true
                        model: page.controller.approved
                        delegate: AbstractButton {
                            id: approvedCard
                            required property int index
                            required property string name
                            required property string amountText
                            required property string dateText
                            objectName: "approvalApproved" + index
                            width: approvedList.width
                            height: 64
                            onClicked: page.controller.openApproved(approvedCard.index)
                            background: Rectangle { radius: 12; color: approvedCard.pressed ? ThemeConfig.pageBackground : "white" }
                            contentItem: RowLayout {
                                spacing: 10
                                Image {
                                    Layout.leftMargin: 12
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
                                        text: approvedCard.name
                                        font.family: ThemeConfig.fontFamily
                                        font.bold: true
                                        font.pixelSize: 15
                                        elide: Text.ElideRight
                                    }
                                    Label {
                                        objectName: "approvalApprovedDate" + approvedCard.index
                                        Layout.fillWidth: true
                                        visible: approvedCard.dateText.length > 0
                                        text: approvedCard.dateText
                                        color: ThemeConfig.grey600
                                        font.family: ThemeConfig.fontFamily
                                        font.pixelSize: 12
                                        elide: Text.ElideRight
                                    }
                                }
                                Label {
                                    Layout.rightMargin: 12
                                    text: approvedCard.amountText
                                    font.family: ThemeConfig.fontFamily
                                    font.bold: true
                                    font.pixelSize: 15
                                }
                            }
                        }
                        footer: Item {
                            width: approvedList.width
                            height: page.controller.hasMore ? 48 : 0
                            visible: page.controller.hasMore
                            Button {
                                objectName: "approvalMore"
                                anchors.centerIn: parent
                                visible: !page.controller.loadingMore
                                flat: true
                                text: page.texts.more
                                font.family: ThemeConfig.fontFamily
                                onClicked: page.controller.loadMore()
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: page.controller.loadingMore
                                running: visible
                            }
                        }
                    }
                }
                Button {
                    objectName: "approvalPrintDay"
                    Layout.fillWidth: true
                    visible: !page.controller.showAll
                    enabled: page.controller.canPrintDay
                    text: page.texts.printDay
                    font.family: ThemeConfig.fontFamily
                    onClicked: page.controller.printDay()
                }
            }
        }
    }
}
