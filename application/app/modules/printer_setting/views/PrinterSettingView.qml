pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/printer-setting": one card of two switches, each stored as soon as it moves.
Page {
    id: page
    required property PrinterSettingController controller

    background: Rectangle { color: ThemeConfig.settingsBackground }

    header: ToolBar {
        height: page.controller.landscapeLayout ? 60 : 56
        background: Rectangle { color: ThemeConfig.primary }
        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtPrintSettingsTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    component SwitchRow: RowLayout {
        id: row
        property alias text: label.text
        property alias checked: onOff.checked
        property alias switchName: onOff.objectName
        signal toggled()
        Layout.fillWidth: true
        spacing: 8
        Label {
            id: label
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: 16
        }
        OnOffSwitch {
            id: onOff
            activeColor: ThemeConfig.primary
            onToggled: row.toggled()
        }
    }

    Rectangle {
        objectName: "printSettingsCard"
        visible: !page.controller.isLoading
        x: 16
        y: 16
        width: page.width - 32
        height: rows.implicitHeight + 24
        radius: 10
        color: "white"
        ColumnLayout {
            id: rows
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            SwitchRow {
                text: Localizations.local.txtPrintSettingsAutoPrint
                switchName: "autoPrint"
                checked: page.controller.autoPrint
                onToggled: page.controller.setAutoPrintProcess(!page.controller.autoPrint)
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.divider }
            SwitchRow {
                text: Localizations.local.txtPrintSettingsCopy
                switchName: "plusCopy"
                checked: page.controller.plusCopy
                onToggled: page.controller.setPlusCopyBillProcess(!page.controller.plusCopy)
            }
        }
    }

    LoadingWidget {
        objectName: "printSettingsLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
    }
}
