pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/settings/misc": seven cards of per-device settings. Every switch shows what the settings store reads
// back; a press only asks the controller.
Page {
    id: page
    required property MiscSettingsController controller

    readonly property color primary: ThemeConfig.primary
    readonly property color red: ThemeConfig.alertRed

    background: Rectangle { color: ThemeConfig.settingsBackground }

    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 20
        radius: 10
        color: "white"
        ColumnLayout {
            id: inner
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6
        }
    }
    component Line: Label {
        Layout.fillWidth: true
        color: ThemeConfig.primary
        wrapMode: Text.Wrap
        font.family: ThemeConfig.fontFamily
        font.bold: true
        font.pixelSize: 14
    }
    component Note: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 12
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: ThemeConfig.divider
    }
    // A bold line with its switch at the right.
    component SwitchRow: RowLayout {
        id: switchRow
        property alias text: label.text
        property alias checked: onOff.checked
        property alias interactive: onOff.interactive
        property alias switchName: onOff.objectName
        default property alias notes: noteColumn.data
        signal toggled()
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            id: noteColumn
            Layout.fillWidth: true
            spacing: 2
            Line { id: label }
        }
        OnOffSwitch {
            id: onOff
            activeColor: ThemeConfig.primary
            onToggled: switchRow.toggled()
        }
    }

    header: ToolBar {
        height: page.controller.landscapeLayout ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            replaceDefault: true
            onClicked: page.controller.back()
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: Localizations.local.txtMiscTitle
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 20
            font.weight: Font.Medium
        }
    }

    Flickable {
        id: scroller
        objectName: "miscScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: cards
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 10

            Card {
                objectName: "weighingCard"
                Label {
                    text: Localizations.local.txtMiscWeighingHeading
                    color: page.primary
                    font.family: ThemeConfig.fontFamily
                    font.bold: true
                    font.pixelSize: 16
                }
                Divider {}
                SwitchRow {
                    text: Localizations.local.txtMiscCountdownMode
                    switchName: "countdownMode"
                    checked: page.controller.isCustomWeighingCountdownModeEnabled
                    onToggled: page.controller.toggleCustomWeighingCountdownMode()
                    Note {
                        color: page.red
                        text: "* " + Localizations.local.txtMiscCountdownModeNote
                    }
                }
                ColumnLayout {
                    objectName: "countdownTimes"
                    visible: page.controller.isCustomWeighingCountdownModeEnabled
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    spacing: 0
                    Line { text: Localizations.local.txtMiscCountdownTime }
                    Repeater {
                        model: [3, 2, 1]
                        delegate: RadioButton {
                            id: radio
                            required property int modelData
                            objectName: "countdown_" + radio.modelData
                            text: Localizations.local.txtMiscSeconds(String(radio.modelData))
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 14
                            Material.accent: page.primary
                            checked: page.controller.customWeighingCountdownTime === radio.modelData
                            onClicked: page.controller.setCustomWeighingCountdownTime(radio.modelData)
                        }
                    }
                }
            }

            Card {
                objectName: "cameraCard"
                SwitchRow {
                    text: Localizations.local.txtMiscCameraOnWeigh
                    switchName: "cameraOnWeigh"
                    checked: page.controller.isCameraEnabledOnWeigh
                    interactive: !page.controller.isCameraOnWeighLocked
                    onToggled: page.controller.toggleCameraEnabledOnWeigh()
                    Note {
                        objectName: "wasteBankNote"
                        visible: page.controller.isCameraOnWeighLocked
                        color: page.red
                        text: "* " + Localizations.local.txtMiscCameraWasteBankNote
                    }
                }
            }

            Card {
                SwitchRow {
                    text: Localizations.local.txtMiscIpCameraKept
                    switchName: "ipCameraKept"
                    checked: page.controller.isIpCameraKeptConnected
                    onToggled: page.controller.setIpCameraKeptConnected(!page.controller.isIpCameraKeptConnected)
                    Note {
                        color: page.primary
                        text: Localizations.local.txtMiscIpCameraKeptNote
                    }
                }
            }

            Card {
                SwitchRow {
                    text: Localizations.local.txtMiscAutoSaveBill
                    switchName: "autoSaveBill"
                    checked: page.controller.isAutoSaveBillEnabled
                    onToggled: page.controller.toggleAutoSaveBill()
                }
            }

            Card {
                SwitchRow {
                    text: Localizations.local.txtMiscLandscapeImage
                    switchName: "landscapeImage"
                    checked: page.controller.isLandscapeImageEnabled
                    onToggled: page.controller.toggleLandscapeImage()
                }
            }

            Card {
                SwitchRow {
                    text: Localizations.local.txtMiscProductImageIcon
                    switchName: "productImageIcon"
                    checked: page.controller.isProductImageIconEnabled
                    onToggled: page.controller.toggleProductImageIcon()
                }
            }

            Card {
                objectName: "soundCard"
                SwitchRow {
                    text: Localizations.local.txtMiscSaveSuccessSound
                    switchName: "saveSuccessSound"
                    checked: page.controller.isSaveSuccessSoundEnabled
                    onToggled: page.controller.toggleSaveSuccessSoundEnabled()
                }
                Divider { visible: page.controller.isSaveSuccessSoundEnabled }
                RowLayout {
                    objectName: "soundChoice"
                    visible: page.controller.isSaveSuccessSoundEnabled
                    Layout.fillWidth: true
                    spacing: 8
                    ComboBox {
                        id: soundBox
                        objectName: "soundBox"
                        Layout.fillWidth: true
                        flat: true
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                        Material.foreground: page.primary
                        model: [Localizations.local.txtMiscSoundCamera, Localizations.local.txtMiscSoundBell,
                                Localizations.local.txtMiscSoundCashier, Localizations.local.txtMiscSoundCorrect]
                        currentIndex: page.controller.saveSuccessSoundIndex
                        onActivated: index => page.controller.chooseSaveSuccessSound(index)
                    }
                    ToolButton {
                        objectName: "soundPreview"
                        implicitWidth: 44
                        implicitHeight: 44
                        ToolTip.visible: hovered
                        ToolTip.text: Localizations.local.txtMiscSoundPreview
                        onClicked: page.controller.previewShownSound()
                        contentItem: Item {
                            // The play triangle, 32 units.
                            Canvas {
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.fillStyle = page.primary
                                    ctx.beginPath()
                                    ctx.arc(16, 16, 15, 0, Math.PI * 2)
                                    ctx.fill()
                                    ctx.fillStyle = "white"
                                    ctx.beginPath()
                                    ctx.moveTo(12, 9)
                                    ctx.lineTo(24, 16)
                                    ctx.lineTo(12, 23)
                                    ctx.closePath()
                                    ctx.fill()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
