import QtQuick
import QtQuick.Layouts

// The landscape frame: the banner (when shown) across the top, then the left panel taking what the right
// panel leaves. The panels are given as items; the frame places them.
ColumnLayout {
    id: frame
    property Item leftPanel
    property Item rightPanel
    property Item banner
    property bool bannerShown: false
    // The left panel takes every width the right panel leaves (its flex of 5 against nothing).
    readonly property int leftPanelFlex: 5
    spacing: 0

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: frame.banner ? frame.banner.height : 0
        visible: frame.bannerShown
        children: frame.banner ? [frame.banner] : []
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            children: frame.leftPanel ? [frame.leftPanel] : []
        }
        Item {
            Layout.fillHeight: true
            Layout.preferredWidth: frame.rightPanel ? frame.rightPanel.width : 0
            Layout.alignment: Qt.AlignTop
            children: frame.rightPanel ? [frame.rightPanel] : []
        }
    }
}
