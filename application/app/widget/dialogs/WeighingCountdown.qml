import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The steadiness countdown while an item is saved. Nothing the user does closes it: it closes when its
// ticker reports the end, with whether the weight was accepted. Arguments: "ticker" (the controller's
// WeighingCountdownTicker), "landscape".
AppDialog {
    id: countdown
    readonly property WeighingCountdownTicker ticker: countdown.dialogArguments.ticker as WeighingCountdownTicker
    dismissOnOutside: false
    dismissOnBack: false

    Connections {
        target: countdown.ticker
        function onFinished(accepted: bool) {
            countdown.finish("other", accepted)
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: "กำลังบันทึก"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            font.weight: Font.Medium
            color: "#324C7B"
        }
        Label {
            Layout.fillWidth: true
            text: "กรุณาอย่าขยับตราชั่ง"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            color: "#324C7B"
        }
        Item {
            objectName: "countdownRing"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 100
            implicitHeight: 100
            Canvas {
                id: ring
                anchors.fill: parent
                readonly property real progress: countdown.ticker && countdown.ticker.seconds > 0
                                                 ? countdown.ticker.elapsed / (countdown.ticker.seconds + 1) : 0
                onProgressChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 3
                    ctx.strokeStyle = "#E0E0E0"
                    ctx.beginPath()
                    ctx.arc(50, 50, 47, 0, 2 * Math.PI)
                    ctx.stroke()
                    ctx.strokeStyle = "#324C7B"
                    ctx.beginPath()
                    ctx.arc(50, 50, 47, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring.progress)
                    ctx.stroke()
                }
            }
            Label {
                objectName: "countdownSeconds"
                anchors.centerIn: parent
                text: countdown.ticker ? String(countdown.ticker.elapsed) : ""
                font.pixelSize: 28
                color: "#324C7B"
            }
        }
    }
}
