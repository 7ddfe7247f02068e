import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// A new pack. Arguments: "controller" (the stock controller: its checks, types, filter, photo and save),
// "maxVolumeText", "landscape". Save checks the whole form and hands the pack to the controller, then
// closes; invalid input keeps the dialog open with its message. A tap beside it does not close it.
AppDialog {
    id: pack
    readonly property var controller: pack.dialogArguments.controller ?? null
    property string errorText: ""
    property string selectedType: ""
    readonly property string photo: pack.controller ? pack.controller.packPhotoPath : ""
    dismissOnOutside: false
    dismissOnBack: true
    width: pack.Overlay.overlay ? Math.round(pack.Overlay.overlay.width * (pack.landscape ? 0.5 : 0.85)) : 320

    component Label2: Label {
        color: "#324C7B"
        font.family: "K2D"
        font.pixelSize: 15
    }

    function save() {
        pack.errorText = pack.controller.packValidate(volume.text, pack.selectedType)
        if (pack.errorText.length > 0)
            return
        pack.controller.savePack(Number(volume.text), remark.text, pack.selectedType, pack.controller.packPhotoPath)
        pack.finish("ok", true)
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label2 {
            objectName: "inventoryPackDialogTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtInventoryPackNew
            font.pixelSize: 18
            font.weight: Font.Medium
        }
        Label2 { text: Localizations.local.txtInventoryVolume + " <font color=\"#FF6C6C\">*</font>"; textFormat: Text.StyledText }
        TextField {
            id: volume
            objectName: "inventoryPackVolume"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            font.family: "K2D"
            font.pixelSize: 15
            rightPadding: limit.width + 12
            onTextEdited: {
                const kept = pack.controller.filterPackVolume("", volume.text)
                if (kept !== volume.text)
                    volume.text = kept
                pack.errorText = pack.controller.packVolumeLiveError(volume.text)
            }
            Label {
                id: limit
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "/" + (pack.dialogArguments.maxVolumeText ?? "0")
                color: "#9E9E9E"
                font.family: "K2D"
                font.pixelSize: 14
            }
        }
        Label2 { text: Localizations.local.txtInventoryPackType + " <font color=\"#FF6C6C\">*</font>"; textFormat: Text.StyledText }
        ComboBox {
            id: type
            objectName: "inventoryPackType"
            Layout.fillWidth: true
            model: pack.controller ? pack.controller.packTypes() : []
            textRole: "th"
            valueRole: "key"
            currentIndex: -1
            displayText: type.currentIndex < 0 ? "" : type.currentText
            font.family: "K2D"
            font.pixelSize: 15
            onActivated: {
                pack.selectedType = type.currentValue
                pack.errorText = pack.controller.packValidate(volume.text, pack.selectedType)
            }
        }
        Label2 { text: Localizations.local.txtInventoryPackRemark }
        TextField {
            id: remark
            objectName: "inventoryPackRemark"
            Layout.fillWidth: true
            font.family: "K2D"
            font.pixelSize: 15
            onTextChanged: {
                if (remark.text.length > 10) {
                    remark.text = remark.text.substring(0, 10)
                    remark.cursorPosition = 10
                }
            }
        }
        Label {
            objectName: "inventoryPackRemarkCount"
            Layout.alignment: Qt.AlignRight
            text: remark.text.length + "/10"
            color: "#9E9E9E"
            font.family: "K2D"
            font.pixelSize: 13
        }
        Label2 { text: Localizations.local.txtInventoryPackPhoto }
        Rectangle {
            objectName: "inventoryPackPhoto"
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            radius: 8
            color: pack.photo.length > 0 ? "white" : "#DCE8F5"
            border.color: "#E0E0E0"
            clip: true
            Image {
                anchors.centerIn: parent
                width: pack.photo.length > 0 ? parent.width : 32
                height: pack.photo.length > 0 ? parent.height : 32
                fillMode: Image.PreserveAspectCrop
                source: pack.photo.length > 0 ? "file://" + pack.photo : "qrc:/Vantora/assets/images/image_add_icon.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pack.controller.pickPackPhoto()
            }
        }
        Label {
            objectName: "inventoryPackError"
            Layout.fillWidth: true
            visible: pack.errorText.length > 0
            text: pack.errorText
            color: "#FF6C6C"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 14
        }
        SubmissionButtons {
            Layout.fillWidth: true
            cancelText: Localizations.local.txtInventoryCancel
            confirmText: Localizations.local.txtInventoryPackSave
            onCancelled: pack.dismiss("cancel")
            onConfirmed: pack.save()
        }
    }
}
