import QtQuick
import Vantora

// "/document_expense_history_detail": the opened stored expense document with its actions.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "เอกสาร"
    landscape: page.controller.landscape
    loading: page.controller.loading

    DocumentStoredBody {
        anchors.fill: parent
        detail: page.controller.expenseDetail
        landscape: page.landscape
        onAction: (name) => page.controller.expenseDetailAction(name)
    }
}
