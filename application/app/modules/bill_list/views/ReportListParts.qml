import QtQuick
import Vantora

// The bill list's next-page row, the list's footer. Kept in a file of unbound components: Qt 6.4's list
// views create their footer in a context of their own, which a bound inline component refuses, so the
// dots never showed.
QtObject {
    id: parts
    property ReportController controller: null

    // qmllint disable unqualified
    readonly property Component nextPageRow: Component {
        Item {
            objectName: "reportNextPageRow"
            width: ListView.view ? ListView.view.width : 0
            height: parts.controller && parts.controller.isNextPageLoading ? 40 : 0
            BouncingDots {
                anchors.centerIn: parent
                visible: parts.controller && parts.controller.isNextPageLoading
                running: visible
            }
        }
    }
}
