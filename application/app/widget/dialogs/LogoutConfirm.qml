import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The logout confirmation. Arguments: "landscape". The box "ลบข้อมูลสำรอง" starts unticked at every
// opening (each opening builds the dialog anew); "ยืนยัน" answers whether it is ticked, "ยกเลิก", a tap
// outside and Escape close it without an answer.
AppDialog {
    id: logout
    property bool deleteBackup: false
    dismissOnOutside: true
    dismissOnBack: true

    ColumnLayout {
        width: parent.width
        spacing: 14

        // The error-outline icon.
        Rectangle {
            objectName: "logoutIcon"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 48
            implicitHeight: 48
            radius: 24
            color: "transparent"
            border.width: 4
            border.color: "#324C7B"
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: 11; width: 5; height: 16; radius: 2.5; color: "#324C7B" }
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: 31; width: 6; height: 6; radius: 3; color: "#324C7B" }
        }
        Label {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            text: Localizations.local.txtSettingLogoutQuestion
            color: "#324C7B"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Bold
            font.pixelSize: 18
        }
        // A tap anywhere on the row toggles the box.
        AbstractButton {
            id: backupButton
            objectName: "deleteBackup"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: backupButton.implicitContentWidth
            implicitHeight: Math.max(32, backupButton.implicitContentHeight)
            checkable: true
            checked: logout.deleteBackup
            onToggled: logout.deleteBackup = backupButton.checked
            contentItem: Row {
                spacing: 8
                Rectangle {
                    objectName: "deleteBackupBox"
                    width: 22
                    height: 22
                    radius: 5
                    anchors.verticalCenter: parent.verticalCenter
                    color: logout.deleteBackup ? "#324C7B" : "white"
                    border.width: 2
                    border.color: "#324C7B"
                    Text {
                        anchors.centerIn: parent
                        visible: logout.deleteBackup
                        text: "✓"
                        color: "white"
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Localizations.local.txtSettingDeleteBackup
                    color: "#324C7B"
                    font.family: "K2D"
                    font.pixelSize: 15
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppRoundButton {
                objectName: "dialogCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 36
                style: "outline"
                text: Localizations.local.txtSettingCancel
                onClicked: logout.dismiss("cancel")
            }
            AppRoundButton {
                objectName: "dialogOk"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 36
                text: Localizations.local.txtSettingConfirm
                onClicked: logout.finish("ok", logout.deleteBackup)
            }
        }
    }
}
