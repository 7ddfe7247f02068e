pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/document_expense_history": the stored documents of one day; a row opens its detail page. Back starts the next visit
// on today.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "ประวัติค่าใช้จ่าย"
    landscape: page.controller.landscape
    handlesBack: true
    loading: page.controller.loading
    onBackRequested: page.controller.leaveHistory(false)

    DocumentHistoryList {
        anchors.fill: parent
        inset: page.landscape ? 24 : 16
        history: page.controller.expenseHistoryList
        loading: page.controller.loading
        onDateTapped: page.controller.pickExpenseHistoryDay()
        onRowTapped: (index) => page.controller.openExpenseHistory(index)
    }
}
