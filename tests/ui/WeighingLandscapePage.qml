import QtQuick
import QtQuick.Controls.Material
import Vantora

// Hosts the landscape weighing layout over the controller the test's binding registered.
Page {
    id: page
    required property WeighingController controller
    WeighingLandscapeView {
        anchors.fill: parent
        controller: page.controller
    }
}
