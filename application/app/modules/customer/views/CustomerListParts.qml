import QtQuick
import Vantora

// The customer list's loading row, the list's footer. Kept in a file of unbound components: Qt 6.4's list
// views create their header and footer in a context of their own, which a bound inline component refuses
// ("Cannot instantiate bound component outside its creation context"), so the row never showed.
QtObject {
    id: parts
    property CustomerAddController controller: null
    property real pageHeight: 0

    // qmllint disable unqualified
    readonly property Component loadingRow: Component {
        Item {
            objectName: "customerLoadingRow"
            width: ListView.view ? ListView.view.width : 0
            height: parts.controller && parts.controller.hasMore && parts.controller.isLoading
                    ? Math.max(80, parts.pageHeight - 160) : 0
            visible: height > 0
            LoadingWidget {
                anchors.centerIn: parent
                visible: parent.visible
            }
        }
    }
}
