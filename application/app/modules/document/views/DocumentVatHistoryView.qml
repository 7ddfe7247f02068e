pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/document_vat_history": the stored documents of one day; a row opens its detail page. Back starts the next visit
// on today.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "ประวัติใบกำกับภาษี"
    landscape: page.controller.landscape
    handlesBack: true
    loading: page.controller.loading
    onBackRequested: page.controller.leaveHistory(true)

    DocumentHistoryList {
        anchors.fill: parent
        inset: page.landscape ? 24 : 16
        history: page.controller.vatHistoryList
        loading: page.controller.loading
        onDateTapped: page.controller.pickVatHistoryDay()
        onRowTapped: (index) => page.controller.openVatHistory(index)
    }
}
