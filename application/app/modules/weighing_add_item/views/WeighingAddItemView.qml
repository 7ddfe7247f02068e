pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/weighing-add-item": one saved scale's name, link and data settings, its live test in the status box,
// the default check box, and delete (saved BLE scales) and save.
Page {
    id: page
    required property WeighingAddItemController controller

    readonly property color primary: ThemeConfig.primary
    readonly property bool landscape: page.controller.landscapeLayout

    background: Rectangle { color: ThemeConfig.pageBackground }

    header: ToolBar {
        height: page.landscape ? 60 : 56
        background: Rectangle { color: page.primary }

        MRVBackButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "title"
            anchors.centerIn: parent
            text: page.controller.title
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.landscape ? 22 : 20
            font.weight: Font.Medium
        }
    }

    // A selection list: its title, then the current value; a tap opens the options in a bottom sheet.
    component Selection: ColumnLayout {
        id: selection
        required property string field
        required property string current
        objectName: "select_" + selection.field
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: selection.title
            color: page.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: page.landscape ? 11 : 14
        }
        readonly property string title: page.controller.selectionTitle(selection.field)
        AbstractButton {
            objectName: "selectionBox"
            Layout.fillWidth: true
            implicitHeight: page.landscape ? 52 : 50
            onClicked: page.controller.openOptions(selection.field)
            background: Rectangle {
                radius: 8
                color: "white"
                border.width: 1
                border.color: ThemeConfig.outlineGreySoft
            }
            leftPadding: 12
            rightPadding: 12
            contentItem: RowLayout {
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    // The title is also the hint.
                    text: selection.current !== "" ? selection.current : selection.title
                    color: ThemeConfig.primary
                    elide: Text.ElideRight
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 14
                }
                Chevron {}
            }
        }
    }

    component DataSettings: ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: Localizations.local.txtScaleDataSettings
                color: page.primary
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: 15
            }
            OnOffSwitch {
                objectName: "dataTransformSwitch"
                checked: page.controller.dataTransformEnabled
                onToggled: page.controller.dataTransformEnabled = !page.controller.dataTransformEnabled
            }
        }
        Selection {
            visible: page.controller.dataTransformEnabled
            field: "decimal"
            current: page.controller.decimal
        }
        Selection {
            visible: page.controller.dataTransformEnabled
            field: "inverseNumber"
            current: page.controller.inverseNumberOption
        }
    }

    Flickable {
        id: flick
        objectName: "editorScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: form.implicitHeight + 32
                radius: 12
                color: "white"

                ColumnLayout {
                    id: form
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    XTextFormField {
                        id: nameField
                        objectName: "nameField"
                        Layout.fillWidth: true
                        title: Localizations.local.txtScaleName
                        isRequired: true
                        errorText: page.controller.nameError
                        onEdited: text => page.controller.name = text
                        Component.onCompleted: nameField.text = page.controller.name
                    }
                    Label {
                        objectName: "nameError"
                        visible: page.controller.nameError !== ""
                        text: page.controller.nameError
                        color: ThemeConfig.alertRed
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeConfig.grey300
                    }
                    Label {
                        objectName: "connectionHeading"
                        text: page.controller.connectionHeading
                        color: page.primary
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: 16
                    }

                    // Serial: the five line settings, then the data settings.
                    ColumnLayout {
                        visible: page.controller.serialSettingsVisible
                        Layout.fillWidth: true
                        spacing: 8
                        Selection { field: "baudRate"; current: page.controller.baudRate }
                        Selection { field: "dataBits"; current: page.controller.dataBits }
                        Selection { field: "stopBits"; current: page.controller.stopBits }
                        Selection { field: "parityBits"; current: page.controller.parityBits }
                        Selection { field: "newLine"; current: page.controller.newLine }
                        DataSettings {}
                    }

                    // Bluetooth: the chosen device with its search button, then the data settings.
                    ColumnLayout {
                        visible: page.controller.bluetoothSettingsVisible
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            XTextFormField {
                                objectName: "bluetoothIdField"
                                Layout.fillWidth: true
                                enabled: false
                                text: page.controller.bluetoothIdText
                            }
                            AppRoundButton {
                                objectName: "searchButton"
                                text: Localizations.local.txtScaleSearch
                                onClicked: page.controller.openDevicePicker()
                            }
                        }
                        DataSettings {}
                    }

                    AppRoundButton {
                        objectName: "connectButton"
                        visible: page.controller.serialSettingsVisible
                        Layout.fillWidth: true
                        text: Localizations.local.txtScaleConnect
                        onClicked: page.controller.openDevicePicker()
                    }

                    WeighingConnectionBox {
                        objectName: "statusBox"
                        visible: page.controller.statusBoxVisible
                        Layout.fillWidth: true
                        Layout.preferredHeight: 100
                        backgroundColor: ThemeConfig.pageBackground
                        isWeightScaleConnected: page.controller.isWeightScaleConnected
                        connectionStatus: page.controller.displayConnectionState
                        weight: page.controller.weightValue
                    }

                    CheckboxTextButton {
                        objectName: "defaultCheckbox"
                        visible: page.controller.statusBoxVisible
                        value: page.controller.setDefault
                        onChanged: value => page.controller.setDefault = value
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Item { Layout.fillWidth: true }
                AppRoundButton {
                    objectName: "deleteButton"
                    visible: page.controller.deleteButtonVisible
                    Layout.preferredWidth: Math.min(150, (column.width - 48) / 2)
                    style: "white"
                    textColor: ThemeConfig.alertRed
                    text: Localizations.local.txtScaleDelete
                    onClicked: page.controller.remove()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: "transparent"
                        border.width: 1
                        border.color: ThemeConfig.alertRed
                    }
                }
                Item {
                    visible: page.controller.deleteButtonVisible
                    Layout.fillWidth: true
                }
                AppRoundButton {
                    objectName: "saveButton"
                    Layout.preferredWidth: Math.min(150, (column.width - 48) / 2)
                    style: page.controller.isSaveButtonEnabled ? "filled" : "grey"
                    text: Localizations.local.txtScaleSave
                    onClicked: page.controller.save()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
