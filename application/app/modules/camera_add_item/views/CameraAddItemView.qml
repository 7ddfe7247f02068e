pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/camera-add-item": the camera form over its controller: the name, the path option and its fields, the
// Test button with the live preview box, the default tick, then Delete (when editing) and Save.
ScreenPage {
    id: page
    required property CameraAddItemController controller

    readonly property real textSize: page.landscape ? 16 : 14
    readonly property string option: page.controller.pathOption
    readonly property var texts: page.controller.texts

    title: page.controller.title
    landscape: page.controller.landscapeLayout

    component OptionButton: RadioButton {
        id: radio
        property string value: ""
        objectName: "option_" + radio.value
        checked: page.option === radio.value
        font.family: ThemeConfig.fontFamily
        font.pixelSize: page.textSize
        onClicked: page.controller.choosePathOption(radio.value)
    }

    Flickable {
        id: scroll
        objectName: "cameraFormScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: (scroll.width - width) / 2
            y: 16
            width: Math.min(scroll.width - 32, page.landscape ? 760 : 10000)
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
                    spacing: 12

                    XTextFormField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        title: page.texts.name
                        isRequired: true
                        fontSize: page.textSize
                        text: page.controller.name
                        errorText: page.controller.nameError
                        onEdited: (text) => page.controller.name = text
                    }

                    Flow {
                        objectName: "pathOptions"
                        Layout.fillWidth: true
                        spacing: 4
                        OptionButton { value: "generator"; text: page.texts.generator }
                        OptionButton { value: "custom"; text: page.texts.custom }
                        OptionButton { value: "usb"; text: page.texts.usb }
                    }

                    XTextFormField {
                        objectName: "urlField"
                        visible: page.option === "custom"
                        Layout.fillWidth: true
                        title: page.texts.url
                        isRequired: true
                        fontSize: page.textSize
                        text: page.controller.fullPath
                        errorText: page.controller.fullPathError
                        onEdited: (text) => page.controller.fullPath = text
                    }

                    ColumnLayout {
                        objectName: "generatorGroup"
                        visible: page.option === "generator"
                        Layout.fillWidth: true
                        spacing: 12
                        CustomDropdown {
                            objectName: "brandBox"
                            Layout.fillWidth: true
                            title: page.texts.brand
                            isRequired: true
                            isLandscape: page.landscape
                            items: page.controller.brandOptions
                            value: page.controller.brand
                            hint: page.controller.brand
                            onChosen: (text) => page.controller.chooseBrand(text)
                        }
                        CustomDropdown {
                            objectName: "protocolBox"
                            Layout.fillWidth: true
                            title: page.texts.protocol
                            isRequired: true
                            isLandscape: page.landscape
                            items: page.controller.protocolOptions
                            value: page.controller.protocol
                            onChosen: (text) => page.controller.protocol = text
                        }
                        XTextFormField {
                            objectName: "ipField"
                            Layout.fillWidth: true
                            title: page.texts.ip
                            isRequired: true
                            inputType: InputRules.Number
                            fontSize: page.textSize
                            text: page.controller.ip
                            errorText: page.controller.ipError
                            onEdited: (text) => page.controller.ip = text
                        }
                        XTextFormField {
                            objectName: "usernameField"
                            Layout.fillWidth: true
                            title: page.texts.username
                            isRequired: false
                            fontSize: page.textSize
                            text: page.controller.username
                            onEdited: (text) => page.controller.username = text
                        }
                        XTextFormField {
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            title: page.texts.password
                            isRequired: false
                            inputType: InputRules.Password
                            fontSize: page.textSize
                            text: page.controller.password
                            onEdited: (text) => page.controller.password = text
                        }
                        XTextFormField {
                            objectName: "portField"
                            Layout.fillWidth: true
                            title: page.texts.port
                            isRequired: false
                            fontSize: page.textSize
                            text: page.controller.port
                            onEdited: (text) => page.controller.port = text
                        }
                        XTextFormField {
                            objectName: "pathField"
                            Layout.fillWidth: true
                            title: page.texts.path
                            isRequired: false
                            prefixText: "/"
                            fontSize: page.textSize
                            text: page.controller.path
                            onEdited: (text) => page.controller.path = text
                        }
                    }

                    CustomDropdown {
                        objectName: "usbBox"
                        visible: page.option === "usb"
                        Layout.fillWidth: true
                        title: page.texts.usbCamera
                        isRequired: true
                        isLandscape: page.landscape
                        items: page.controller.usbDeviceLabels
                        value: page.controller.selectedUsbLabel
                        hint: page.texts.chooseUsb
                        onChosen: (text) => page.controller.chooseUsbRow(page.controller.usbDeviceLabels.indexOf(text))
                    }

                    AppRoundButton {
                        objectName: "testButton"
                        Layout.fillWidth: true
                        text: page.texts.test
                        fontSize: page.textSize
                        radius: 8
                        onClicked: page.controller.test()
                        Image {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/Vantora/assets/images/search_icon.svg"
                            sourceSize.width: 20
                            sourceSize.height: 20
                        }
                    }

                    CameraConnectionBox {
                        objectName: "cameraPreviewBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        connectionStateTool: page.controller.isPreviewConnected
                        isCameraConnected: page.controller.isPreviewConnected
                        isConnecting: page.controller.isPreviewLoading
                        isDeviceCamera: page.controller.isWebcamPreview
                        cameraPreview: page.controller.webcamPreview
                        hasCameraController: page.controller.hasWebcamController
                        controllerInitialized: page.controller.webcamReady
                        rtspPlayer: page.controller.rtspPlayer
                        uvcDeviceId: page.controller.usbDeviceId
                    }

                    CheckboxTextButton {
                        objectName: "defaultCheckbox"
                        value: page.controller.isDefault
                        onChanged: (value) => page.controller.isDefault = value
                    }
                }
            }

            RowLayout {
                objectName: "cameraFormButtons"
                Layout.fillWidth: true
                spacing: 12
                Item { Layout.fillWidth: true }
                AppRoundButton {
                    objectName: "deleteButton"
                    visible: page.controller.deleteVisible
                    Layout.preferredWidth: 140
                    text: page.texts.delete
                    fillColor: ThemeConfig.alertRed
                    fontSize: page.textSize
                    onClicked: page.controller.remove()
                }
                Item { Layout.fillWidth: true; visible: page.controller.deleteVisible }
                AppRoundButton {
                    objectName: "saveButton"
                    Layout.preferredWidth: 140
                    text: page.texts.save
                    fontSize: page.textSize
                    onClicked: page.controller.save()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
