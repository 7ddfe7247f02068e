pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/report": the shop's bills by day, the search and the three modes, the picking of bills to pay or
// print together, and in offline mode the queued bills with their synchronisation.
ScreenPage {
    id: page
    required property ReportController controller
    readonly property real unit: page.controller.landscape ? 1.25 : 1
    title: page.controller.reportTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading
    empty: page.controller.emptyVisible
    emptyText: Localizations.local.txtReportEmpty

    actions: [
        RoundButton {
            objectName: "reportCloud"
            visible: page.controller.cloudButtonVisible
            implicitWidth: 40
            implicitHeight: 40
            flat: true
            icon.source: "qrc:/Vantora/assets/images/wifi_icon.svg"
            icon.color: "white"
            onClicked: page.controller.synchronize()
        },
        ReportBarButton {
            objectName: "reportMergePrint"
            visible: page.landscape && !page.controller.isOfflineModeEnabled && page.controller.mergePrintButtonVisible
            text: page.controller.mergePrintButtonText
            iconSource: page.controller.merging.isMergedPrintMode ? "" : "qrc:/Vantora/assets/images/printer_icon.svg"
            onClicked: page.controller.togglePrintMode()
        },
        ReportBarButton {
            objectName: "reportPay"
            visible: page.landscape && page.controller.isPaymentFeatureEnabled && page.controller.payButtonVisible
            text: page.controller.payButtonText
            iconSource: page.controller.merging.isMergingBillsModeEnabled ? "" : "qrc:/Vantora/assets/images/payment_icon.svg"
            onClicked: page.controller.togglePaymentMode()
        }
    ]

    above: Column {
        width: page.width
        spacing: 8
        bottomPadding: 4
        Rectangle {
            objectName: "reportOfflineStrip"
            visible: page.controller.isOfflineModeEnabled
            width: parent.width
            height: 28
            color: ThemeConfig.alertRed
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtReportOfflineStrip
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 14
            }
        }
        // Portrait: the bar has no room beside the title, so the two merging buttons stand above the search.
        Row {
            objectName: "reportMergingButtons"
            visible: !page.landscape && (printPortrait.visible || payPortrait.visible)
            x: page.width - 12 - width
            spacing: 6
            ReportBarButton {
                id: printPortrait
                objectName: "reportMergePrint"
                visible: !page.controller.isOfflineModeEnabled && page.controller.mergePrintButtonVisible
                text: page.controller.mergePrintButtonText
                iconSource: page.controller.merging.isMergedPrintMode ? "" : "qrc:/Vantora/assets/images/printer_icon.svg"
                onClicked: page.controller.togglePrintMode()
            }
            ReportBarButton {
                id: payPortrait
                objectName: "reportPay"
                visible: page.controller.isPaymentFeatureEnabled && page.controller.payButtonVisible
                text: page.controller.payButtonText
                iconSource: page.controller.merging.isMergingBillsModeEnabled ? "" : "qrc:/Vantora/assets/images/payment_icon.svg"
                onClicked: page.controller.togglePaymentMode()
            }
        }
        RowLayout {
            x: 12
            width: page.width - 24
            spacing: 6
            XTextSearchField {
                id: search
                objectName: "reportSearch"
                Layout.fillWidth: true
                hintText: Localizations.local.txtReportSearchHint
                Component.onCompleted: search.text = page.controller.searchFieldText
                onEdited: (text) => page.controller.searchFieldEdited(text)
                onCursorPositionChanged: page.controller.searchFieldEdited(search.text)
            }
            Repeater {
                model: page.controller.isOfflineModeEnabled ? [] : [
                    { name: "reportMode7Days", text: "7 " + Localizations.local.txtReportDay, seven: true, weighing: false },
                    { name: "reportModeToday", text: Localizations.local.txtReportToday, seven: false, weighing: false },
                    { name: "reportModeProgress", text: "", seven: false, weighing: true }
                ]
                delegate: ReportBarButton {
                    id: mode
                    required property var modelData
                    objectName: mode.modelData.name
                    Layout.preferredHeight: 44
                    Layout.preferredWidth: Math.max(44, mode.implicitWidth)
                    filled: mode.modelData.weighing ? page.controller.isWeighing
                        : mode.modelData.seven ? page.controller.is7Days
                        : !page.controller.is7Days && !page.controller.isWeighing
                    fontSize: 14
                    text: mode.modelData.text
                    iconSource: mode.modelData.weighing ? "qrc:/Vantora/assets/images/scale_icon.svg" : ""
                    onClicked: page.controller.setStatus(mode.modelData.seven, mode.modelData.weighing)
                }
            }
        }
    }

    ReportListParts {
        id: listParts
        controller: page.controller
    }
    ListView {
        id: list
        objectName: "reportList"
        anchors.fill: parent
        visible: !page.controller.isLoading
        clip: true
        model: page.controller.rows
        boundsBehavior: page.controller.isOfflineModeEnabled ? Flickable.StopAtBounds : Flickable.DragOverBounds
        bottomMargin: page.controller.bottomButtonVisible ? 72 : 8
        // The distance between the end of the scroll range and where the list rests.
        function distanceToEnd() {
            return Math.max(0, list.contentHeight - list.height + list.bottomMargin) - (list.contentY - list.originY)
        }
        onMovementEnded: page.controller.listStopped(list.distanceToEnd())
        onDragEnded: if (list.contentY - list.originY < -64 && !page.controller.isOfflineModeEnabled) page.controller.refresh()
        footer: listParts.nextPageRow
        delegate: Item {
            id: row
            required property int index
            required property bool header
            required property bool offline
            required property string headerText
            required property string icon
            required property string timeText
            required property string code
            required property string customerName
            required property bool member
            required property string weightText
            required property string amountText
            required property bool sell
            required property bool paid
            required property bool qcWaiting
            required property bool qcDone
            required property var images
            required property string uploadText
            width: list.width
            height: row.header ? headerBar.height + (row.offline ? 8 : 0) : card.height

            Rectangle {
                id: headerBar
                visible: row.header
                y: row.offline ? 8 : 0
                width: parent.width
                height: row.header ? 32 * page.unit : 0
                color: ThemeConfig.primary
                Label {
                    objectName: "reportDayHeader" + row.index
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: parent.width - 24
                    elide: Text.ElideRight
                    text: row.headerText
                    color: "white"
                    font.bold: true
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14 * page.unit
                }
            }

            // One bill: online a card, offline a row that swipes from the right to its delete.
            SwipeDelegate {
                id: card
                objectName: (row.offline ? "reportOfflineBill" : "reportBill") + row.index
                visible: !row.header
                width: parent.width
                padding: 10
                height: visible ? implicitHeight : 0
                swipe.enabled: row.offline
                onClicked: page.controller.openRow(row.index)
                swipe.onCompleted: { card.swipe.close(); page.controller.removeOfflineRow(row.index) }
                background: Rectangle {
                    color: card.pressed ? ThemeConfig.pageBackground : "white"
                    Rectangle {
                        anchors.bottom: parent.bottom
                        x: row.offline ? 12 : 0
                        width: parent.width - 2 * x
                        height: 1
                        color: ThemeConfig.divider
                    }
                }
                swipe.right: Rectangle {
                    width: 88
                    height: card.height
                    anchors.right: parent.right
                    color: ThemeConfig.alertRed
                    Label {
                        anchors.centerIn: parent
                        text: Localizations.local.txtReportDelete
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 15
                    }
                    TapHandler { onTapped: { card.swipe.close(); page.controller.removeOfflineRow(row.index) } }
                }
                contentItem: ReportBillCard {
                    controller: page.controller
                    unit: page.unit
                    index: row.index
                    offline: row.offline
                    icon: row.icon
                    timeText: row.timeText
                    code: row.code
                    customerName: row.customerName
                    member: row.member
                    weightText: row.weightText
                    amountText: row.amountText
                    sell: row.sell
                    paid: row.paid
                    qcWaiting: row.qcWaiting
                    qcDone: row.qcDone
                    images: row.images
                    uploadText: row.uploadText
                }
            }
        }
    }

    AbstractButton {
        id: submit
        objectName: "reportMergeSubmit"
        visible: page.controller.bottomButtonVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        implicitHeight: 48
        leftPadding: 28
        rightPadding: 28
        text: page.controller.bottomButtonText
        onClicked: page.controller.submitMerging()
        background: Rectangle {
            radius: height / 2
            color: page.controller.bottomButtonEnabled ? ThemeConfig.primary : ThemeConfig.grey500
        }
        contentItem: Label {
            text: submit.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 16
        }
    }
}
