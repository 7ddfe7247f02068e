import QtQuick
import Vantora

// "/document_vat_history_detail": the opened stored VAT document; a tax invoice gets its receipt or is
// cancelled here.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "เอกสาร"
    landscape: page.controller.landscape
    loading: page.controller.loading

    DocumentStoredBody {
        anchors.fill: parent
        detail: page.controller.vatDetail
        landscape: page.landscape
        onAction: (name) => page.controller.vatDetailAction(name)
    }
}
