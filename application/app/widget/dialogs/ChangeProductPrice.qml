import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The price of a material, on the primary colour. Arguments: "price" (the text to start from),
// "landscape". "บันทึก" answers the text, even an empty one, for the caller to judge; the close icon answers
// nothing. Neither a tap outside nor Escape closes it.
AppDialog {
    id: priceDialog
    dismissOnOutside: false
    dismissOnBack: false
    background: Rectangle {
        color: "#324C7B"
        radius: 12
    }
    ColumnLayout {
        width: parent.width
        spacing: 12
        CloseIcon {
            objectName: "dialogClose"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: -12
            Layout.rightMargin: -12
            color: "white"
            onClicked: priceDialog.dismiss("close")
        }
        Label {
            Layout.fillWidth: true
            text: Localizations.local.txtChangePriceLabel
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: "K2D"
            font.pixelSize: 16
        }
        XTextFormField {
            id: price
            objectName: "priceField"
            Layout.fillWidth: true
            inputType: InputRules.Number
            borderRadius: 10
            decimal: true
            maxLength: 7
            showCursor: false
            textAlign: TextInput.AlignHCenter
            text: priceDialog.dialogArguments.price ?? ""
        }
        AppRoundButton {
            objectName: "priceSave"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 160
            style: "white"
            text: Localizations.local.txtChangePriceSave
            onClicked: priceDialog.finish("ok", price.text)
        }
    }
}
