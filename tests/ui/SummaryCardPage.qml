import QtQuick
import QtQuick.Controls
import Vantora

// A page for the window test of the summary's message card: a plain page with the card over it.
Page {
    id: page
    required property WeighingSummaryController controller
    background: Rectangle { color: "#F4F6FA" }

    Label {
        anchors.centerIn: parent
        text: "ใบเสร็จ"
        font.pixelSize: 24
    }
    SummaryMessageCard {
        anchors.fill: parent
        controller: page.controller
    }
}
