pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vantora

// A list screen with search and paging, for the kit's window test: the search box above the list, the
// rows of a paged list, and the page's states bound to the list's.
ScreenPage {
    id: page
    objectName: "pagedListPage"
    // The PagedList the test hands over.
    property QtObject names: null
    readonly property bool ready: page.names !== null

    title: "Customers"
    landscape: page.width > page.height
    loading: page.ready && page.names.loading && page.names.count === 0
    empty: page.ready && page.names.loaded && page.names.count === 0
    emptyText: "No customer matches"
    errorText: page.ready ? page.names.errorText : ""
    onRetry: page.names.retry()

    above: XTextSearchField {
        objectName: "searchField"
        x: 12
        width: page.width - 24
        hintText: "Search by name"
        onEdited: (text) => { if (page.ready) page.names.search = text }
    }

    ListView {
        id: list
        objectName: "nameList"
        anchors.fill: parent
        clip: true
        model: page.ready ? page.names : null
        onAtYEndChanged: {
            if (list.atYEnd && page.ready)
                page.names.fetchNextPage()
        }
        delegate: Rectangle {
            id: row
            required property string text
            required property var number
            width: list.width
            height: 48
            color: "white"
            border.color: ThemeConfig.grey300
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: row.text + (row.number === null || row.number === undefined ? "  (no number)" : "  #" + row.number)
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: 16
            }
        }
        footer: Item {
            width: list.width
            height: page.ready && page.names.loading && page.names.count > 0 ? 56 : 0
            BusyIndicator {
                objectName: "nextPageIndicator"
                anchors.centerIn: parent
                visible: parent.height > 0
                running: visible
            }
        }
    }
}
