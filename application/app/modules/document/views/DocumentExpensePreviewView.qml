import QtQuick
import QtQuick.Controls
import Vantora

// "/document_expense_preview": the evidence image of the opened document, half as wide as the screen; the
// download button saves a picture of what the image area shows.
ScreenPage {
    id: page
    required property DocumentController controller
    title: "เอกสาร"
    landscape: page.controller.landscape
    loading: page.controller.loading

    Item {
        id: captureArea
        objectName: "previewArea"
        anchors.centerIn: parent
        width: Math.round(page.width / 2)
        // A page's proportions, the picture fitted inside; it does not follow the picture, whose painted
        // size follows this box.
        height: Math.min(parent.height - 24, Math.round(width * 1.414))
        Image {
            id: evidence
            objectName: "previewImage"
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            source: page.controller.evidenceAddress !== "" ? "image://network/" + encodeURIComponent(page.controller.evidenceAddress) : ""
            sourceSize.width: captureArea.width * Screen.devicePixelRatio
        }
        BusyIndicator {
            anchors.centerIn: parent
            running: evidence.status === Image.Loading
            visible: running
        }
        Label {
            objectName: "previewError"
            anchors.centerIn: parent
            visible: evidence.status === Image.Error || page.controller.evidenceAddress === ""
            text: "\u2716"
            color: ThemeConfig.documentRed
            font.pixelSize: 50
        }
    }
    RoundButton {
        objectName: "previewDownload"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        icon.source: "qrc:/Vantora/assets/images/download_ic.svg"
        icon.color: "white"
        background: Rectangle { radius: width / 2; color: ThemeConfig.primary }
        onClicked: {
            const path = page.controller.capturedEvidencePath()
            captureArea.grabToImage(function(result) {
                if (result.saveToFile(path))
                    page.controller.shareCapturedEvidence()
                else
                    console.warn("Error capturing or sharing widget: the picture could not be written")
            }, Qt.size(captureArea.width * Screen.devicePixelRatio, captureArea.height * Screen.devicePixelRatio))
        }
    }
}
