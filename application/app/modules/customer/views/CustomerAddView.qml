pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/customer-add": the shop's customers with the search, the filter and the kind tabs. A tap picks the
// customer for the screen that asked for one, or opens it in the form. Online the list grows a page at
// a time when its end comes near, and while the rows do not fill the view.
ScreenPage {
    id: page
    required property CustomerAddController controller

    readonly property bool offline: page.controller.isOfflineModeEnabled
    readonly property real textSize: page.landscape ? 18 : 15
    readonly property bool showsList: page.controller.isLoading || page.controller.customerCount > 0

    title: Localizations.local.txtCustomerTitle
    landscape: page.controller.landscapeLayout

    actions: ToolButton {
        objectName: "customerAddButton"
        visible: !page.offline
        text: "+"
        font.pixelSize: page.landscape ? 30 : 26
        font.bold: true
        Material.foreground: "white"
        onClicked: page.controller.addCustomer()
    }

    above: ColumnLayout {
        width: page.width
        spacing: 8
        Rectangle {
            objectName: "offlineBanner"
            visible: page.offline
            Layout.fillWidth: true
            implicitHeight: bannerText.implicitHeight + 8
            color: ThemeConfig.alertRed
            Label {
                id: bannerText
                anchors.centerIn: parent
                text: Localizations.local.txtCustomerOfflineBanner
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            XTextSearchField {
                id: search
                objectName: "customerSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtCustomerSearchHint
                text: page.controller.searchText
                onEdited: (text) => {
                    if (text !== page.controller.searchText)
                        page.controller.searchText = text
                }
            }
            CustomerFilterButton {
                objectName: "customerFilterButton"
                count: page.controller.filterCount
                onClicked: page.controller.openFilter()
            }
        }
        RowLayout {
            objectName: "customerTabs"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 6
            Repeater {
                model: page.controller.tabs
                delegate: Rectangle {
                    id: tab
                    required property int index
                    required property string modelData
                    // Read through the list so that the binding follows its changes.
                    readonly property bool selected: page.controller.selectedKinds.length >= 0 && page.controller.isTabSelected(tab.index)
                    objectName: "customerTab_" + tab.index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: page.landscape ? 44 : 36
                    radius: 8
                    color: tab.selected ? ThemeConfig.primary : ThemeConfig.frameGrey
                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: tab.modelData
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.textSize
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.controller.toggleTab(tab.index)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: page.controller.customerCount > 0 || page.controller.showsNoCustomerButton
            Label {
                id: heading
                objectName: "customerListHeading"
                visible: page.controller.customerCount > 0
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: Localizations.local.txtCustomerListHeading
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize
                font.bold: true
            }
            Item { Layout.fillWidth: true; visible: page.controller.customerCount === 0 }
            Button {
                id: noCustomer
                objectName: "customerNoCustomerButton"
                visible: page.controller.showsNoCustomerButton
                Layout.minimumHeight: 40
                text: Localizations.local.txtCustomerNoCustomer
                font.family: ThemeConfig.fontFamily
                font.pixelSize: page.textSize - 1
                flat: true
                Material.foreground: ThemeConfig.primary
                onClicked: page.controller.chooseNoCustomer()
            }
        }
    }

    // The opener's text found nothing: the field takes the focus with its text selected, so typing replaces it.
    Component.onCompleted: {
        page.controller.selectSearchTextRequested.connect(() => {
            search.forceActiveFocus()
            search.selectAll()
        })
        // After the frame that drew the page: rows that do not fill the view ask for the next page.
        page.controller.pageShown.connect(() => afterFrame.restart())
    }
    CustomerListParts {
        id: listParts
        controller: page.controller
        pageHeight: page.height
    }
    Timer {
        id: afterFrame
        interval: 0
        onTriggered: page.controller.loadMoreIfNotScrollable(list.contentHeight > list.height)
    }

    ListView {
        id: list
        objectName: "customerList"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        visible: page.showsList
        clip: true
        model: page.controller.rows
        // Rows that scroll out are reused for the rows that scroll in: no delegate is built mid-scroll.
        reuseItems: true
        // The next page once the end is within 200 px.
        onContentYChanged: {
            if (list.count > 0 && list.contentY + list.height >= list.contentHeight + list.originY - 200)
                page.controller.loadMore()
        }
        onDragEnded: {
            if (list.contentY < list.originY - 64)
                page.controller.pullToRefresh()
        }

        delegate: Rectangle {
            id: row
            required property int index
            required property string name
            required property bool isMember
            required property int tagCount
            required property bool canTag
            required property string gradeText
            required property string gradeKey

            objectName: "customerRow_" + row.index
            width: list.width
            implicitHeight: page.landscape ? 60 : 52
            color: "white"

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.openRow(row.index)
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8
                Label {
                    objectName: "customerName"
                    Layout.fillWidth: true
                    text: row.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ThemeConfig.textColor
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: page.textSize
                    font.bold: true
                }
                Image {
                    objectName: "customerMemberIcon"
                    visible: row.isMember
                    source: row.isMember ? "qrc:/Vantora/assets/images/moravel_icon.svg" : ""
                    sourceSize.width: 20
                    sourceSize.height: 20
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                CustomerTagCountButton {
                    objectName: "customerTagButton"
                    count: row.tagCount
                    enabled: !page.offline
                    onClicked: page.controller.openTags(row.index)
                }
                Rectangle {
                    objectName: "customerGradeChip"
                    Layout.preferredWidth: page.landscape ? 130 : 96
                    implicitHeight: 28
                    radius: 14
                    color: row.gradeKey === "RECURRING" ? ThemeConfig.gradeRecurring
                         : row.gradeKey === "VIP" ? ThemeConfig.gradeVip
                         : row.gradeKey === "NORMAL" ? ThemeConfig.gradeNormal : ThemeConfig.grey500
                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: row.gradeText
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: page.landscape ? 14 : 12
                    }
                }
            }
            Rectangle {
                visible: row.index < list.count - 1
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: ThemeConfig.divider
            }
        }

        // The row after the customers while the server may hold more: the first load shows only this row.
        footer: listParts.loadingRow
    }

    ColumnLayout {
        objectName: "customerEmptyView"
        visible: !page.showsList
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/Vantora/assets/images/app_icon.svg"
            sourceSize.width: page.landscape ? 120 : 96
            sourceSize.height: page.landscape ? 120 : 96
            Layout.preferredWidth: page.landscape ? 120 : 96
            Layout.preferredHeight: page.landscape ? 120 : 96
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtCustomerEmpty
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize + 2
        }
        Button {
            id: emptyAdd
            objectName: "customerEmptyAddButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 140
            Layout.minimumHeight: 44
            text: Localizations.local.txtCustomerEmptyAdd
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            background: Rectangle {
                radius: 8
                color: ThemeConfig.primary
                opacity: emptyAdd.down ? 0.8 : 1
            }
            contentItem: Label {
                text: emptyAdd.text
                font: emptyAdd.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: page.controller.addCustomer()
        }
    }
}
