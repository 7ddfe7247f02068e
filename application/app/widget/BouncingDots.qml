pragma ComponentBehavior: Bound
import QtQuick

// Three dots that bounce one after another while `running`: a print or a test print under way.
Row {
    id: dots
    property bool running: true
    property color color: "#324C7B"
    spacing: 6
    Repeater {
        model: 3
        delegate: Rectangle {
            id: dot
            required property int index
            width: 10
            height: 10
            radius: 5
            color: dots.color
            SequentialAnimation on y {
                running: dots.running
                loops: Animation.Infinite
                PauseAnimation { duration: dot.index * 200 }
                NumberAnimation { from: 0; to: -8; duration: 350; easing.type: Easing.OutQuad }
                NumberAnimation { from: -8; to: 0; duration: 350; easing.type: Easing.InQuad }
                PauseAnimation { duration: 700 - dot.index * 200 }
            }
        }
    }
}
