import QtQuick
import QtQuick.Controls.Material

Item {
    id: root
    Label {
        anchors.centerIn: parent
        text: "Vantora Store"
    }
}
