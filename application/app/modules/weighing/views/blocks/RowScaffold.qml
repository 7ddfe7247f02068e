pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The shape of every section: the leading element (an avatar) in 2 of 10 parts of the width, the
// content in the other 8, both centred vertically. The content's inset defaults to 10 units left,
// right and bottom and none on top.
Item {
    id: scaffold

    property Component leading
    property Component content
    readonly property real unit: SizeHelper.unitWidth
    property real insetLeft: 10 * scaffold.unit
    property real insetRight: 10 * scaffold.unit
    property real insetTop: 0
    property real insetBottom: 10 * scaffold.unit
    readonly property real leadingWidth: scaffold.width * 0.2
    readonly property real contentWidth: scaffold.width * 0.8 - scaffold.insetLeft - scaffold.insetRight

    implicitWidth: 360 * scaffold.unit
    implicitHeight: Math.max(leadingLoader.implicitHeight,
                             contentLoader.implicitHeight + scaffold.insetTop + scaffold.insetBottom)

    Loader {
        id: leadingLoader
        objectName: "rowLeading"
        sourceComponent: scaffold.leading
        x: (scaffold.leadingWidth - width) / 2
        y: (scaffold.height - height) / 2
    }
    Item {
        id: contentArea
        objectName: "rowContent"
        x: scaffold.leadingWidth + scaffold.insetLeft
        y: scaffold.insetTop
        width: scaffold.contentWidth
        height: scaffold.height - scaffold.insetTop - scaffold.insetBottom

        Loader {
            id: contentLoader
            width: parent.width
            y: (parent.height - height) / 2
            sourceComponent: scaffold.content
        }
    }
}
