pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantora

// "/mrv-verify-otp": the six digits the member reads out; the sixth verifies at once, "ต่อไป" always does.
ScreenPage {
    id: page
    required property MRVVerifyOtpController controller

    readonly property real textSize: page.landscape ? 16 : 14
    readonly property real cell: page.width > 768 ? 48 : 40

    title: Localizations.local.txtMrvTitle
    landscape: page.controller.landscapeLayout
    loading: page.controller.isLoading

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            objectName: "otpHeading"
            Layout.alignment: Qt.AlignHCenter
            text: Localizations.local.txtOtpHeading
            color: ThemeConfig.memberApp
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize + 8
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: Localizations.local.txtOtpSentTo
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
        }
        Label {
            objectName: "otpTel"
            Layout.alignment: Qt.AlignHCenter
            text: page.controller.tel
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.bold: true
            font.pixelSize: page.textSize + 2
        }
        Label {
            objectName: "otpResend"
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.StyledText
            text: page.controller.canResend ? "<u>" + Localizations.local.txtOtpResend + "</u>"
                                            : "(" + page.controller.formattedTime + ") " + Localizations.local.txtOtpResend
            color: "black"
            opacity: page.controller.canResend ? 1 : 0.3
            font.family: ThemeConfig.fontFamily
            font.pixelSize: page.textSize
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                enabled: page.controller.canResend
                cursorShape: Qt.PointingHandCursor
                onClicked: page.controller.resend()
            }
        }
        // One hidden input behind six cells: typing, deleting and pasting all go through it.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: cells.implicitWidth
            implicitHeight: page.cell
            TextInput {
                id: code
                objectName: "otpInput"
                anchors.fill: parent
                opacity: 0
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                // The controller's code (cleared or filtered) shows in the input too.
                readonly property string shownCode: page.controller.otp
                onShownCodeChanged: if (code.text !== code.shownCode) code.text = code.shownCode
                onTextEdited: page.controller.otp = code.text
                Component.onCompleted: code.forceActiveFocus()
            }
            Row {
                id: cells
                spacing: 8
                Repeater {
                    model: 6
                    delegate: Rectangle {
                        id: digit
                        required property int index
                        objectName: "otpCell_" + digit.index
                        width: page.cell
                        height: page.cell
                        radius: 10
                        color: "white"
                        border.width: code.activeFocus && digit.index === page.controller.otp.length ? 2 : 1
                        border.color: code.activeFocus && digit.index === page.controller.otp.length ? ThemeConfig.memberApp
                                                                                                      : ThemeConfig.frameGrey
                        Label {
                            anchors.centerIn: parent
                            text: page.controller.otp.length > digit.index ? page.controller.otp.charAt(digit.index) : ""
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.bold: true
                            font.pixelSize: page.textSize + 4
                        }
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: code.forceActiveFocus()
            }
        }
        Rectangle {
            objectName: "otpNextButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: 48
            radius: 10
            color: page.controller.isOtpCompleted ? ThemeConfig.memberApp : ThemeConfig.frameGrey
            Label {
                anchors.centerIn: parent
                text: Localizations.local.txtOtpNext
                color: "white"
                font.family: ThemeConfig.fontFamily
                font.bold: true
                font.pixelSize: page.textSize
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.verify()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
