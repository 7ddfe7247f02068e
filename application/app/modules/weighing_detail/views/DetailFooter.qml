import QtQuick
import QtQuick.Layouts
import Vantora

// The bill detail's footer: Save while editing; else Edit (a finished bill outside the in/out summary)
// and Print, sharing the width.
RowLayout {
    id: footer

    required property WeighingDetailScreen screen
    property bool landscape: false
    readonly property color tint: footer.screen.sell ? ThemeConfig.sellingPrimary : ThemeConfig.primary

    spacing: 4
    // Its own height only: a layout placed in a column would take all of it.
    Layout.fillHeight: false

    LandscapeButton {
        objectName: "detailSaveButton"
        visible: footer.screen.saveShown
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: Localizations.local.txtWeighingSave
        fontSize: footer.landscape ? SizeHelper.landscapeButtonFontSize : 16 * SizeHelper.unitWidth
        fillColor: footer.tint
        onClicked: footer.screen.save()
    }
    LandscapeButton {
        objectName: "detailEditButton"
        visible: footer.screen.editShown
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: footer.screen.editText
        fontSize: footer.landscape ? SizeHelper.landscapeBodyFontSize : 16 * SizeHelper.unitWidth
        fillColor: ThemeConfig.grey500
        onClicked: footer.screen.edit()
    }
    LandscapeButton {
        objectName: "detailPrintButton"
        visible: !footer.screen.saveShown
        Layout.fillWidth: true
        Layout.fillHeight: true
        text: "\u2399  " + Localizations.local.txtSummaryPrint
        fontSize: footer.landscape ? SizeHelper.landscapeBodyFontSize : 16 * SizeHelper.unitWidth
        fillColor: footer.tint
        onClicked: footer.screen.print()
    }
}
