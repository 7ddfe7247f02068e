pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// Four dots that fade one after another, one cycle per 1200 ms: the payment under way.
Row {
    id: dots

    property color color: ThemeConfig.primary
    readonly property real dot: dots.width / 6

    width: 50
    height: dots.dot
    spacing: dots.dot * 2 / 3

    Repeater {
        model: 4
        delegate: Rectangle {
            id: one
            required property int index
            width: dots.dot
            height: dots.dot
            radius: dots.dot / 2
            color: dots.color
            SequentialAnimation on opacity {
                loops: Animation.Infinite
                running: dots.visible
                PauseAnimation { duration: one.index * 200 }
                NumberAnimation { from: 1; to: 0.2; duration: 300 }
                NumberAnimation { from: 0.2; to: 1; duration: 300 }
                PauseAnimation { duration: (3 - one.index) * 200 }
            }
        }
    }
}
