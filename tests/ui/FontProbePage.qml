import QtQuick
import QtQuick.Controls.Material

// A page that notes the font its label had when it was completed, before the stack took the page.
Page {
    id: page
    objectName: "fontProbe"
    property string familyAtCompletion
    property int pixelSizeAtCompletion

    Label {
        id: label
        text: "ภาษาไทย"
        Component.onCompleted: {
            page.familyAtCompletion = label.font.family
            page.pixelSizeAtCompletion = label.font.pixelSize
        }
    }
}
