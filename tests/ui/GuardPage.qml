import QtQuick
import QtQuick.Controls.Material

// A page for the input-guard tests: a button in the top-left corner that counts its clicks, and a text
// field.
Page {
    id: page
    property int clicks: 0

    Button {
        objectName: "cornerButton"
        x: 0
        y: 0
        width: 120
        height: 60
        text: "corner " + page.clicks
        onClicked: page.clicks += 1
    }
    TextField {
        objectName: "guardField"
        anchors.centerIn: parent
        width: 200
    }
}
