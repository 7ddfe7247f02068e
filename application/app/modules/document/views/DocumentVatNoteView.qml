pragma ComponentBehavior: Bound
import QtQuick
import Vantora

// "/document_vat_note": the day's sale documents a credit or debit note may reference; a tap starts the
// note on the form.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "เลือกใบกำกับภาษีที่อ้างอิง"
    landscape: page.controller.landscape
    handlesBack: true
    loading: page.controller.loading
    onBackRequested: page.controller.leaveNotePage()

    DocumentHistoryList {
        anchors.fill: parent
        inset: page.landscape ? 24 : 16
        history: page.controller.vatNoteList
        loading: page.controller.loading
        onDateTapped: page.controller.pickNoteDay()
        onRowTapped: (index) => page.controller.startNote(index)
    }
}
