pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// One line of the QC detail: the weighing-in photo, the result badge, the material with "ผ่าน" (while the
// line has no result) and "ระบุ", and the weights.
Item {
    id: row
    required property int index
    required property string photo
    required property string materialImage
    required property string materialName
    required property string badge
    required property bool hasQcPhotos
    required property bool passVisible
    required property string firstLabel
    required property string firstWeight
    required property bool secondVisible
    required property string secondLabel
    required property string secondWeight
    required property bool deductVisible
    required property string deductWeight
    property bool landscape: false
    signal passClicked(int row)
    signal specifyClicked(int row)
    readonly property int photoSide: row.landscape ? 65 : 105
    implicitHeight: Math.max(row.photoSide, details.implicitHeight) + 25

    component FallbackImage: Image {
        id: picture
        property string url: ""
        property bool broken: false
        onUrlChanged: picture.broken = false
        onStatusChanged: if (picture.status === Image.Error) picture.broken = true
        fillMode: Image.PreserveAspectCrop
        source: picture.url === "" || picture.broken ? "qrc:/Vantora/assets/images/no_img_ic.svg"
                                                     : "image://network/" + encodeURIComponent(picture.url)
    }
    component Weight: RowLayout {
        id: weight
        property string label
        property string value
        property bool alert: false
        spacing: 6
        Label {
            text: weight.label
            color: weight.alert ? ThemeConfig.alertRed : ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.pixelSize: 13
        }
        Label {
            text: weight.value
            color: weight.alert ? ThemeConfig.alertRed : ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: 13
        }
    }
    component SmallButton: Button {
        id: button
        property color fill: ThemeConfig.primary
        padding: 0
        leftPadding: 12
        rightPadding: 12
        implicitWidth: Math.max(64, button.contentItem.implicitWidth + 24)
        implicitHeight: 36
        font.family: ThemeConfig.fontFamily
        font.pixelSize: 14
        background: Rectangle { radius: 18; color: button.fill; opacity: button.down ? 0.8 : 1 }
        contentItem: Label {
            text: button.text
            font: button.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: row.photoSide
            Layout.preferredHeight: row.photoSide
            radius: 8
            color: "white"
            clip: true
            FallbackImage {
                id: linePhoto
                anchors.centerIn: parent
                width: row.photo === "" || linePhoto.broken ? parent.width / 2 : parent.width
                height: width
                url: row.photo
                sourceSize.width: row.photoSide * 2
                sourceSize.height: row.photoSide * 2
            }
        }
        ColumnLayout {
            id: details
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6
            RowLayout {
                spacing: 8
                visible: row.badge !== "" || row.hasQcPhotos
                Rectangle {
                    objectName: "qcBadge" + row.index
                    visible: row.badge !== ""
                    implicitWidth: badgeText.implicitWidth + 16
                    implicitHeight: 24
                    radius: 12
                    color: row.badge === "approve" ? ThemeConfig.qcPass
                           : row.badge === "observe" ? ThemeConfig.qcObserve
                           : row.badge === "reject" ? ThemeConfig.alertRed : "transparent"
                    Label {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.badge === "approve" ? Localizations.local.txtQcPass
                              : row.badge === "observe" ? Localizations.local.txtQcObserve
                              : row.badge === "reject" ? Localizations.local.txtQcFail : ""
                        color: row.badge === "observe" ? ThemeConfig.primary : "white"
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 12
                    }
                }
                Image {
                    objectName: "qcPhotosMark" + row.index
                    visible: row.hasQcPhotos
                    sourceSize.width: 20
                    sourceSize.height: 20
                    source: "qrc:/Vantora/assets/images/camera_icon.svg"
                }
            }
            // Portrait puts the two buttons on a row of their own, so the material keeps its width.
            GridLayout {
                Layout.fillWidth: true
                columns: row.landscape ? 3 : 2
                columnSpacing: 8
                rowSpacing: 6
                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 16
                    color: "white"
                    border.width: 1
                    border.color: ThemeConfig.primaryFrame
                    clip: true
                    FallbackImage {
                        anchors.fill: parent
                        anchors.margins: 3
                        url: row.materialImage
                        sourceSize.width: 64
                        sourceSize.height: 64
                    }
                }
                Label {
                    objectName: "qcMaterial" + row.index
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: row.materialName
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 15
                }
                RowLayout {
                    Layout.columnSpan: row.landscape ? 1 : 2
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    spacing: 8
                    SmallButton {
                        objectName: "qcPass" + row.index
                        visible: row.passVisible
                        fill: ThemeConfig.qcPass
                        text: Localizations.local.txtQcPass
                        onClicked: row.passClicked(row.index)
                    }
                    SmallButton {
                        objectName: "qcSpecify" + row.index
                        text: Localizations.local.txtQcSpecify
                        onClicked: row.specifyClicked(row.index)
                    }
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 14
                Weight { label: row.firstLabel; value: row.firstWeight }
                Weight { visible: row.secondVisible; label: row.secondLabel; value: row.secondWeight }
                Weight {
                    objectName: "qcDeduct" + row.index
                    visible: row.deductVisible
                    alert: true
                    label: Localizations.local.txtQcDeduct
                    value: row.deductWeight
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ThemeConfig.divider
    }
}
