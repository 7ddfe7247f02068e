pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// The customer picker of a landscape right panel: search, filter and add; "no customer"; the three kind
// tabs; the list. The menu object is made by the host for each opening.
Item {
    id: root
    required property CustomerSearchMenu menu
    property color accentColor: ThemeConfig.primary
    readonly property real textSize: SizeHelper.landscapeBodyFontSize

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            XTextFormFieldLandscape {
                id: searchField
                objectName: "customerMenuSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtCustomerSearchHint
                text: root.menu.searchText
                onEdited: (text) => { root.menu.searchText = text }
            }
            CustomerFilterButton {
                objectName: "customerMenuFilter"
                count: root.menu.filterCount
                onClicked: root.menu.openFilter()
            }
            AbstractButton {
                objectName: "customerMenuAdd"
                implicitWidth: 44
                implicitHeight: 44
                onClicked: root.menu.addCustomer()
                contentItem: Item {}
                // A person with a plus: the add form.
                Rectangle {
                    x: 10; y: 8
                    width: 14; height: 14; radius: 7
                    color: ThemeConfig.primary
                }
                Rectangle {
                    x: 6; y: 24
                    width: 22; height: 12; radius: 6
                    color: ThemeConfig.primary
                }
                Label {
                    x: 28; y: 2
                    text: "+"
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                }
            }
        }

        Button {
            id: noCustomer
            objectName: "customerMenuNoCustomer"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            text: Localizations.local.txtCustomerNoCustomer
            font.family: ThemeConfig.fontFamily
            font.pixelSize: root.textSize
            flat: true
            Material.foreground: root.accentColor
            background: Rectangle {
                radius: height / 2
                color: "white"
                border.width: 1
                border.color: root.accentColor
            }
            onClicked: root.menu.chooseNoCustomer()
        }

        RowLayout {
            objectName: "customerMenuTabs"
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: [Localizations.local.txtCustomerMenuTabCustomer, Localizations.local.txtCustomerMenuTabBuyer,
                        Localizations.local.txtCustomerMenuTabSupplier]
                delegate: Rectangle {
                    id: tab
                    required property int index
                    required property string modelData
                    readonly property bool selected: root.menu.selectedTab === tab.index
                    objectName: "customerMenuTab_" + tab.index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 40
                    radius: 8
                    border.width: 1
                    border.color: ThemeConfig.primary
                    color: tab.selected ? ThemeConfig.primary : "white"
                    Behavior on color { ColorAnimation { duration: 150 } }
                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: tab.modelData
                        color: tab.selected ? "white" : ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: root.textSize
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.menu.selectTab(tab.index)
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Timer {
                id: afterFrame
                interval: 0
                onTriggered: root.menu.loadMoreIfNotScrollable(list.contentHeight > list.height)
            }
            Connections {
                target: root.menu as QtObject  // its base class is not known to the QML tools
                function onPageShown() { afterFrame.restart() }
            }

            ListView {
                id: list
                objectName: "customerMenuList"
                anchors.fill: parent
                visible: root.menu.visibleCount > 0
                clip: true
                spacing: 10
                model: root.menu.rows
                onContentYChanged: {
                    if (list.count > 0 && list.contentY + list.height >= list.contentHeight + list.originY - 200)
                        root.menu.loadMore()
                }
                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string name
                    required property string tel
                    required property bool isMember
                    required property string gradeText
                    required property string gradeKey
                    required property int tagCount
                    required property bool canTag
                    objectName: "customerMenuRow_" + row.index
                    width: list.width
                    implicitHeight: 48
                    radius: 8
                    color: "white"
                    border.width: 1
                    border.color: ThemeConfig.divider

                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.menu.choose(row.index)
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 8
                        spacing: 6
                        Label {
                            objectName: "customerMenuName"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 40
                            text: row.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize
                            font.bold: true
                        }
                        Image {
                            objectName: "customerMenuMember"
                            visible: row.isMember
                            source: "qrc:/Vantora/assets/images/moravel_icon.svg"
                            sourceSize.width: SizeHelper.iconMiniSize
                            sourceSize.height: SizeHelper.iconMiniSize
                            Layout.preferredWidth: SizeHelper.iconMiniSize
                            Layout.preferredHeight: SizeHelper.iconMiniSize
                        }
                        Rectangle {
                            objectName: "customerMenuGrade"
                            visible: row.gradeText.length > 0
                            Layout.preferredWidth: gradeLabel.implicitWidth + 16
                            implicitHeight: 24
                            radius: 12
                            color: row.gradeKey === "RECURRING" ? ThemeConfig.gradeRecurring
                                 : row.gradeKey === "VIP" ? ThemeConfig.gradeVip : ThemeConfig.gradeNormal
                            Label {
                                id: gradeLabel
                                anchors.centerIn: parent
                                text: row.gradeText
                                color: "white"
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: SizeHelper.landscapeDetailFontSize
                            }
                        }
                        Label {
                            objectName: "customerMenuTel"
                            Layout.maximumWidth: 130
                            text: row.tel
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ThemeConfig.textColor
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: root.textSize
                        }
                        CustomerTagCountButton {
                            objectName: "customerMenuTags"
                            count: row.tagCount
                            enabled: row.canTag
                            onClicked: root.menu.openTags(row.index)
                        }
                    }
                }
            }
            LoadingWidget {
                objectName: "customerMenuLoading"
                anchors.centerIn: parent
                visible: root.menu.visibleCount === 0 && root.menu.isFetching
            }
            Label {
                objectName: "customerMenuEmpty"
                anchors.centerIn: parent
                visible: root.menu.visibleCount === 0 && !root.menu.isFetching
                text: Localizations.local.txtHotMenuNoData
                color: ThemeConfig.textColor
                font.family: ThemeConfig.fontFamily
                font.pixelSize: root.textSize
            }
        }
    }
}
