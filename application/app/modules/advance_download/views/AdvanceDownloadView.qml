import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/advance-download": the report kind, its range or date and options, and the bar that sends the request.
ScreenPage {
    id: page
    required property AdvanceDownloadController controller
    readonly property int textSize: page.controller.landscape ? 16 : 14

    title: Localizations.local.txtDownloadTitle
    landscape: page.controller.landscape
    loading: page.controller.isLoading

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: submitBar.height
        contentHeight: form.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14

            CustomDropdown {
                objectName: "downloadKindBox"
                Layout.fillWidth: true
                isLandscape: page.landscape
                title: Localizations.local.txtDownloadKindLabel
                hint: Localizations.local.txtDownloadKindHint
                items: page.controller.reportLabels
                value: page.controller.selectedReportLabel
                onChosen: (text) => page.controller.selectReportType(text)
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.showsDateRange
                spacing: page.landscape ? 4 : 2
                Label {
                    text: Localizations.local.txtDownloadRangeLabel
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: page.landscape ? 11 : 14
                }
                DateBox {
                    objectName: "downloadRangeBox"
                    textSize: page.textSize
                    Layout.fillWidth: true
                    text: page.controller.dateRangeText
                    onTapped: page.controller.onSelectedDateRange()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.showsDate
                spacing: page.landscape ? 4 : 2
                Label {
                    text: Localizations.local.txtDownloadDateLabel
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: page.landscape ? 11 : 14
                }
                DateBox {
                    objectName: "downloadDateBox"
                    textSize: page.textSize
                    Layout.fillWidth: true
                    text: page.controller.dateText
                    enabled: false
                }
            }

            CustomDropdown {
                objectName: "downloadZeroItemBox"
                Layout.fillWidth: true
                visible: page.controller.showsZeroItemOption
                isLandscape: page.landscape
                title: Localizations.local.txtDownloadZeroItemLabel
                hint: Localizations.local.txtDownloadZeroItemHint
                items: page.controller.zeroItemOptionItems
                value: page.controller.selectedZeroItemOptionLabel
                onChosen: (text) => page.controller.selectZeroItemOption(text)
            }
            CustomDropdown {
                objectName: "downloadProfitModeBox"
                Layout.fillWidth: true
                visible: page.controller.showsProfitMode
                isLandscape: page.landscape
                title: Localizations.local.txtDownloadProfitModeLabel
                hint: Localizations.local.txtDownloadProfitModeHint
                items: page.controller.profitModeItems
                value: page.controller.selectedProfitModeLabel
                onChosen: (text) => page.controller.selectProfitMode(text)
            }
            CustomDropdown {
                objectName: "downloadBranchBox"
                Layout.fillWidth: true
                visible: page.controller.showsForecastBranch
                isLandscape: page.landscape
                title: Localizations.local.txtDownloadBranchLabel
                hint: Localizations.local.txtDownloadBranchHint
                items: page.controller.branchOptionNames
                value: page.controller.selectedForecastBranchName
                onChosen: (text) => page.controller.selectForecastBranch(text)
            }
        }
    }

    Rectangle {
        id: submitBar
        objectName: "downloadSubmitBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page.landscape ? 64 : 56
        color: page.controller.submitColor
        Label {
            anchors.centerIn: parent
            text: Localizations.local.txtDownloadSubmit
            color: "white"
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize + 2
            font.weight: Font.Medium
        }
        TapHandler { onTapped: page.controller.onSubmit() }
    }

    component DateBox: Rectangle {
        id: box
        property alias text: boxText.text
        property int textSize: 14
        signal tapped()
        implicitHeight: 40
        radius: 8
        color: box.enabled ? "white" : ThemeConfig.inactiveFill
        border.color: ThemeConfig.primary
        border.width: 1
        Label {
            id: boxText
            anchors.left: parent.left
            anchors.right: calendar.left
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: box.textSize
        }
        Image {
            id: calendar
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            sourceSize.width: 56
            sourceSize.height: 56
            source: "qrc:/Vantora/assets/images/calendar_ic.svg"
        }
        TapHandler { enabled: box.enabled; onTapped: box.tapped() }
    }
}
