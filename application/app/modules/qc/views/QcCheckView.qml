pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// "/qc-check": the check of one line: the line's weights with what the deduction leaves, the deduction
// (where the branch allows it), up to six photos, the request reason and the remark; the bottom bar
// offers the results. Back asks first.
ScreenPage {
    id: page
    required property QcCheckController controller
    title: Localizations.local.txtMenuQualityCheck
    landscape: page.controller.landscape
    loading: page.controller.isSubmitting
    handlesBack: true
    onBackRequested: page.controller.back()

    readonly property real tileSide: Math.floor((page.width - 64) / (page.landscape ? 6 : 3))

    component FallbackImage: Image {
        id: picture
        property string url: ""
        property bool local: false
        property bool broken: false
        onUrlChanged: picture.broken = false
        onStatusChanged: if (picture.status === Image.Error) picture.broken = true
        fillMode: Image.PreserveAspectCrop
        source: picture.url === "" || picture.broken ? "qrc:/Vantora/assets/images/no_img_ic.svg"
                : picture.local ? picture.url : "image://network/" + encodeURIComponent(picture.url)
    }
    component PanelRow: RowLayout {
        id: panelRow
        property string label
        property string value
        property bool large: false
        Layout.fillWidth: true
        spacing: 6
        Label {
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: panelRow.label
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: panelRow.large ? 18 : 13
        }
        Label {
            objectName: panelRow.objectName + "Value"
            text: panelRow.value + " " + Localizations.local.txtWeighingManualDetailKg
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: panelRow.large ? 18 : 13
        }
    }
    component Heading: Label {
        color: ThemeConfig.primary
        font.family: ThemeConfig.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: 15
    }
    component ResultButton: Button {
        id: result
        property color fill: ThemeConfig.qcPass
        property color ink: "white"
        property bool large: false
        Layout.fillWidth: true
        Layout.fillHeight: true
        font.family: ThemeConfig.fontFamily
        font.weight: Font.DemiBold
        font.pixelSize: result.large ? 18 : 15
        background: Rectangle { color: result.fill; opacity: result.down ? 0.85 : 1 }
        contentItem: Label {
            text: result.text
            font: result.font
            color: result.ink
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: body
            objectName: "qcCheckBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: column
                x: 12
                y: 12
                width: body.width - 24
                spacing: 12

                Rectangle {
                    objectName: "qcCheckPanel"
                    visible: page.controller.hasLine
                    Layout.fillWidth: true
                    Layout.preferredHeight: page.landscape ? 480 : 185
                    radius: 12
                    color: "white"
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: (parent.width - 12) * 2 / 5
                            Layout.fillHeight: true
                            radius: 8
                            color: ThemeConfig.pageBackground
                            clip: true
                            FallbackImage {
                                id: panelPhoto
                                anchors.centerIn: parent
                                width: page.controller.photo === "" || panelPhoto.broken ? parent.width / 2 : parent.width
                                height: page.controller.photo === "" || panelPhoto.broken ? panelPhoto.width : parent.height
                                url: page.controller.photo
                                sourceSize.width: 480
                                sourceSize.height: 480
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: page.landscape ? 14 : 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Rectangle {
                                    implicitWidth: 36
                                    implicitHeight: 36
                                    radius: 18
                                    color: "white"
                                    border.width: 1
                                    border.color: ThemeConfig.primaryFrame
                                    clip: true
                                    FallbackImage {
                                        anchors.fill: parent
                                        anchors.margins: 3
                                        url: page.controller.materialImage
                                        sourceSize.width: 72
                                        sourceSize.height: 72
                                    }
                                }
                                Label {
                                    objectName: "qcCheckMaterial"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: page.controller.materialName
                                    color: ThemeConfig.primary
                                    font.family: ThemeConfig.fontFamily
                                    font.bold: true
                                    font.pixelSize: page.landscape ? 20 : 15
                                }
                            }
                            PanelRow {
                                large: page.landscape
                                objectName: "qcCheckIn"
                                label: page.controller.inOut ? Localizations.local.txtQcCheckWeighingIn
                                                             : Localizations.local.txtQcCheckAmount
                                value: page.controller.weighingInText
                            }
                            PanelRow {
                                large: page.landscape
                                objectName: "qcCheckOut"
                                visible: page.controller.inOut
                                label: Localizations.local.txtQcCheckWeighingOut
                                value: page.controller.weighingOutText
                            }
                            PanelRow {
                                large: page.landscape
                                objectName: "qcCheckDeducted"
                                label: Localizations.local.txtQcCheckDeducted
                                value: page.controller.deductedText
                            }
                            PanelRow {
                                large: page.landscape
                                objectName: "qcCheckRemaining"
                                label: Localizations.local.txtQcCheckRemaining
                                value: page.controller.remainingText
                            }
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ThemeConfig.divider }

                RowLayout {
                    visible: page.controller.deductRowVisible
                    Layout.fillWidth: true
                    spacing: 10
                    Heading { text: Localizations.local.txtQcCheckEditDeduct }
                    TextField {
                        id: deductField
                        objectName: "qcCheckDeductField"
                        Layout.fillWidth: true
                        text: page.controller.deductText
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        horizontalAlignment: Text.AlignRight
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 16
                        enabled: !page.controller.isSubmitting
                        onTextEdited: {
                            page.controller.editDeduct(deductField.text)
                            if (deductField.text !== page.controller.deductText) {
                                deductField.text = page.controller.deductText
                                deductField.cursorPosition = deductField.length
                            }
                        }
                    }
                    Label {
                        text: Localizations.local.txtWeighingManualDetailKg
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 15
                    }
                }

                Flow {
                    objectName: "qcCheckPhotos"
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: page.controller.photoTiles
                        delegate: Rectangle {
                            id: tile
                            required property var modelData
                            required property int index
                            objectName: "qcPhoto" + tile.index
                            width: page.tileSide
                            height: page.tileSide
                            radius: 8
                            color: "white"
                            clip: true
                            FallbackImage {
                                anchors.fill: parent
                                url: tile.modelData.address
                                local: !tile.modelData.kept
                                sourceSize.width: page.tileSide * 2
                                sourceSize.height: page.tileSide * 2
                            }
                            RoundButton {
                                objectName: "qcPhotoRemove" + tile.index
                                anchors.top: parent.top
                                anchors.right: parent.right
                                width: 32
                                height: 32
                                padding: 0
                                text: "×"
                                font.pixelSize: 16
                                enabled: !page.controller.isSubmitting
                                onClicked: tile.modelData.kept ? page.controller.removeExistingImageAt(tile.modelData.index)
                                                               : page.controller.removeImageAt(tile.modelData.index)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "qcPhotoAdd"
                        visible: page.controller.addTileVisible
                        width: page.tileSide
                        height: page.tileSide
                        radius: 8
                        color: ThemeConfig.scaffoldBackground
                        border.width: 1
                        border.color: ThemeConfig.primary
                        Image {
                            anchors.centerIn: parent
                            sourceSize.width: 40
                            sourceSize.height: 40
                            source: "qrc:/Vantora/assets/images/camera_icon.svg"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.controller.openPhotoSources()
                        }
                    }
                }

                Heading { text: Localizations.local.txtQcCheckReasonHeading }
                TextArea {
                    objectName: "qcCheckReason"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 3 * 22 + 16
                    Layout.maximumHeight: 8 * 22 + 16
                    enabled: false
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: page.controller.reasonText
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                    background: Rectangle { radius: 8; color: ThemeConfig.inactiveFill }
                }

                Heading { text: Localizations.local.txtQcCheckRemarkHeading }
                TextArea {
                    id: remarkField
                    objectName: "qcCheckRemark"
                    Layout.fillWidth: true
                    Layout.maximumHeight: 5 * 22 + 16
                    wrapMode: TextEdit.Wrap
                    text: page.controller.remarkText
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 15
                    enabled: !page.controller.isSubmitting
                    background: Rectangle { radius: 8; color: "white"; border.width: 1; border.color: ThemeConfig.outlineGrey }
                    onTextChanged: {
                        if (remarkField.length > 300) {
                            remarkField.remove(300, remarkField.length)
                            return
                        }
                        if (remarkField.text !== page.controller.remarkText)
                            page.controller.editRemark(remarkField.text)
                    }
                }
            }
        }

        RowLayout {
            objectName: "qcCheckBar"
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.minimumHeight: 60
            Layout.maximumHeight: 60
            spacing: 0
            ResultButton {
                large: page.landscape
                objectName: "qcResultReject"
                visible: !page.controller.isSimpleApprove
                fill: ThemeConfig.alertRed
                text: Localizations.local.txtQcFail
                onClicked: page.controller.askResult("REJECT")
            }
            ResultButton {
                large: page.landscape
                objectName: "qcResultObserve"
                visible: !page.controller.isSimpleApprove
                fill: ThemeConfig.qcObserve
                ink: ThemeConfig.primary
                text: Localizations.local.txtQcObserve
                onClicked: page.controller.askResult("OBSERVE")
            }
            ResultButton {
                large: page.landscape
                objectName: "qcResultApprove"
                visible: page.controller.isSimpleApprove || page.controller.passVisible
                text: Localizations.local.txtQcPass
                onClicked: page.controller.askResult("APPROVE")
            }
        }
    }
}
