pragma ComponentBehavior: Bound
import QtQuick

// The Material elevation shadow under a rounded box, drawn by plain rectangles: each of the three shadows
// (key, penumbra, ambient) is a stack of rings whose alphas add up to the shadow's, from its spread edge
// inward and outward by its blur. The style's ElevationEffect draws the same through two offscreen layers
// and shader passes, which cost the first frame about 11 MB of render memory for one combo box.
// Put it inside the box (it fills it and sits below its content).
Item {
    id: shadow
    property int elevation: 2
    property real radius: 2

    anchors.fill: parent
    z: -1

    // Offset (down), blur and spread of the three shadows, and their alphas: the Material figures for
    // elevations 0-8 (what a combo box or a button is at rest and while pressed).
    readonly property var alphas: [0.2, 0.14, 0.12]
    // The style's glow falls off faster than these rings: at 0.7 of its alphas they match it in the sign-in
    // screen's pictures to a few levels of grey.
    readonly property real strength: 0.7
    readonly property var table: [
        [[0, 0, 0], [0, 0, 0], [0, 0, 0]],
        [[1, 3, 0], [1, 1, 0], [2, 1, -1]],
        [[1, 5, 0], [2, 2, 0], [3, 1, -2]],
        [[1, 8, 0], [3, 4, 0], [3, 3, -2]],
        [[2, 4, -1], [4, 5, 0], [1, 10, 0]],
        [[3, 5, -1], [5, 8, 0], [1, 14, 0]],
        [[3, 5, -1], [6, 10, 0], [1, 18, 0]],
        [[4, 5, -2], [7, 10, 1], [2, 16, 1]],
        [[5, 5, -3], [8, 10, 1], [3, 14, 2]]
    ]
    readonly property var levels: shadow.table[Math.max(0, Math.min(shadow.elevation, shadow.table.length - 1))]
    // Rings a shadow: one a pixel apart across its blur (twice the blur), at most 8, which is smooth to the
    // eye; every ring is a rounded box's geometry, about 14 KB of render memory each, and its object 8 KB.
    function ringsOf(level) { return level[1] > 0 ? Math.min(8, Math.ceil(2 * level[1])) : 1 }

    visible: shadow.elevation > 0

    Repeater {
        model: 3
        delegate: Item {
            id: band
            required property int index
            readonly property var level: shadow.levels[band.index]
            readonly property int rings: shadow.ringsOf(band.level)
            readonly property real alpha: shadow.strength * shadow.alphas[band.index]
            anchors.fill: parent

            Repeater {
                model: band.rings
                delegate: Rectangle {
                    id: ring
                    required property int index
                    // From spread - blur to spread + blur, the middle of each step.
                    readonly property real grow: band.level[2] + band.level[1] * ((2 * ring.index + 1) / band.rings - 1)
                    x: -ring.grow
                    y: band.level[0] - ring.grow
                    width: shadow.width + 2 * ring.grow
                    height: shadow.height + 2 * ring.grow
                    radius: Math.max(0, shadow.radius + ring.grow)
                    visible: ring.width > 0 && ring.height > 0
                    // Smoothed also where the corner is square: every ring then draws in the rounded ones' state,
                    // not in a translucent plain state of its own.
                    antialiasing: true
                    // Where every ring of a shadow overlaps, their alphas compound to the shadow's own.
                    color: Qt.rgba(0, 0, 0, 1 - Math.pow(1 - band.alpha, 1 / band.rings))
                }
            }
        }
    }
}
