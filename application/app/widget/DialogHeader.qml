pragma ComponentBehavior: Bound

import QtQuick

// The animated header of a standard dialog, one drawing per kind: "info", "warning", "error", "success"
// and "question". Each plays once when the dialog opens: the disc pops in, a ring spreads from it, then
// the kind's sign draws itself (the tick and the cross stroke by stroke, the "!" and the "i" grow, the
// "?" drops in). An empty kind draws nothing and takes no space.
Item {
    id: header
    property string kind: ""
    readonly property color tint: header.kind === "success" ? "#2FB36B"
                                : header.kind === "warning" ? "#F2A03D"
                                : header.kind === "error" ? "#FF6C6C"
                                : header.kind === "question" ? "#324C7B"
                                : "#3D8BFD"
    readonly property real side: 64

    visible: header.kind !== ""
    implicitWidth: header.side
    implicitHeight: header.visible ? header.side + 8 : 0

    Rectangle {
        id: ring
        anchors.centerIn: disc
        width: header.side
        height: header.side
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: header.tint
        opacity: 0
    }

    Rectangle {
        id: disc
        objectName: "dialogHeader_" + header.kind
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        width: header.side
        height: header.side
        radius: width / 2
        color: header.tint
        scale: 0

        // The tick: a short and a long stroke.
        Item {
            visible: header.kind === "success"
            anchors.fill: parent
            Rectangle {
                id: tickShort
                x: 17; y: 33
                width: 0; height: 6; radius: 3
                color: "white"
                transformOrigin: Item.Left
                rotation: 45
            }
            Rectangle {
                id: tickLong
                x: 25; y: 42
                width: 0; height: 6; radius: 3
                color: "white"
                transformOrigin: Item.Left
                rotation: -50
            }
        }

        // The cross: two strokes through the centre.
        Item {
            visible: header.kind === "error"
            anchors.fill: parent
            Repeater {
                model: [45, -45]
                delegate: Rectangle {
                    required property var modelData
                    anchors.centerIn: parent
                    width: crossLength.value; height: 6; radius: 3
                    color: "white"
                    rotation: modelData
                }
            }
        }

        // "!" and "i": a bar and a dot, the dot above for "i".
        Item {
            visible: header.kind === "warning" || header.kind === "info"
            anchors.fill: parent
            Rectangle {
                id: bar
                anchors.horizontalCenter: parent.horizontalCenter
                y: header.kind === "info" ? 27 : 14
                width: 7; radius: 3.5
                height: 0
                color: "white"
            }
            Rectangle {
                id: dot
                anchors.horizontalCenter: parent.horizontalCenter
                y: header.kind === "info" ? 15 : 44
                width: 8; height: 8; radius: 4
                color: "white"
                scale: 0
            }
        }

        Text {
            id: questionMark
            visible: header.kind === "question"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            text: "?"
            color: "white"
            font.pixelSize: 40
            font.bold: true
            opacity: 0
        }
    }

    QtObject {
        id: crossLength
        property real value: 0
    }

    SequentialAnimation {
        id: play
        NumberAnimation { target: disc; property: "scale"; from: 0; to: 1; duration: 280; easing.type: Easing.OutBack }
        ParallelAnimation {
            NumberAnimation { target: ring; property: "scale"; from: 1; to: 1.35; duration: 420; easing.type: Easing.OutQuad }
            NumberAnimation { target: ring; property: "opacity"; from: 0.8; to: 0; duration: 420 }
            SequentialAnimation {
                // Only the kind's own drawing is visible; the others animate unseen and cost nothing.
                NumberAnimation { target: tickShort; property: "width"; from: 0; to: 14; duration: 140 }
                NumberAnimation { target: tickLong; property: "width"; from: 0; to: 26; duration: 180 }
            }
            NumberAnimation { target: crossLength; property: "value"; from: 0; to: 34; duration: 260; easing.type: Easing.OutCubic }
            SequentialAnimation {
                NumberAnimation { target: bar; property: "height"; from: 0; to: header.kind === "info" ? 22 : 24; duration: 220 }
                NumberAnimation { target: dot; property: "scale"; from: 0; to: 1; duration: 160; easing.type: Easing.OutBack }
            }
            ParallelAnimation {
                NumberAnimation { target: questionMark; property: "opacity"; from: 0; to: 1; duration: 240 }
                NumberAnimation { target: questionMark; property: "y"; from: -8; to: 6; duration: 360; easing.type: Easing.OutBounce }
            }
        }
        // A last gesture: the warning swings, the error shakes.
        SequentialAnimation {
            NumberAnimation { target: disc; property: "rotation"; to: header.kind === "warning" ? 10 : 0; duration: 70 }
            NumberAnimation { target: disc; property: "rotation"; to: header.kind === "warning" ? -10 : 0; duration: 140 }
            NumberAnimation { target: disc; property: "rotation"; to: 0; duration: 70 }
        }
        SequentialAnimation {
            NumberAnimation { target: disc; property: "anchors.horizontalCenterOffset"; to: header.kind === "error" ? 6 : 0; duration: 50 }
            NumberAnimation { target: disc; property: "anchors.horizontalCenterOffset"; to: header.kind === "error" ? -6 : 0; duration: 100 }
            NumberAnimation { target: disc; property: "anchors.horizontalCenterOffset"; to: 0; duration: 50 }
        }
    }

    // Not `visible`: the dialog is not shown yet when the header completes.
    Component.onCompleted: if (header.kind !== "") play.start()
    // Whether the drawing has finished (tests wait for it before a picture).
    readonly property bool settled: !play.running
}
