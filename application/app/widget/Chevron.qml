import QtQuick

// A downward chevron, the arrow of the dropdowns.
Item {
    id: chevron
    property color color: "#324C7B"
    implicitWidth: 18
    implicitHeight: 18
    Rectangle {
        x: chevron.width * 0.14
        y: chevron.height * 0.42
        width: chevron.width * 0.45
        height: 2.5
        radius: 1.25
        rotation: 45
        color: chevron.color
    }
    Rectangle {
        x: chevron.width * 0.41
        y: chevron.height * 0.42
        width: chevron.width * 0.45
        height: 2.5
        radius: 1.25
        rotation: -45
        color: chevron.color
    }
}
