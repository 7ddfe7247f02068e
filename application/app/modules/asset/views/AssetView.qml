pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vantora

// "/asset": the shop's fixed assets with their depreciation figures, filtered as the user types. A wide
// window shows an asset on one line (name, picture, amounts, remaining life); a narrow one stacks them.
ScreenPage {
    id: page
    required property AssetController controller
    title: "สินทรัพย์"
    landscape: page.controller.isLandscapeImageEnabled
    loading: page.controller.isLoadingAssets
    empty: page.controller.empty
    emptyText: "ไม่พบข้อมูล"
    readonly property bool wide: page.width >= 720
    readonly property real inset: page.landscape ? 24 : 12

    above: XTextSearchField {
        objectName: "assetSearch"
        x: page.inset
        width: page.width - 2 * page.inset
        onEdited: (text) => page.controller.setSearchText(text)
    }

    // The picture, cropped to its square; the placeholder fitted inside when there is none or it fails.
    component Thumbnail: Rectangle {
        id: thumb
        property string url: ""
        property bool previewable: false
        implicitWidth: 50
        implicitHeight: 50
        radius: 8
        clip: true
        color: ThemeConfig.grey300
        Image {
            id: picture
            objectName: "assetPicture"
            anchors.fill: parent
            visible: thumb.url !== "" && picture.status !== Image.Error
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: thumb.width * Screen.devicePixelRatio
            sourceSize.height: thumb.height * Screen.devicePixelRatio
            source: thumb.url === "" ? "" : "image://network/" + encodeURIComponent(thumb.url)
        }
        Image {
            objectName: "assetPlaceholder"
            anchors.fill: parent
            anchors.margins: 8
            visible: !picture.visible
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 68
            sourceSize.height: 68
            source: "qrc:/Vantora/assets/images/no_img_ic.svg"
        }
        MouseArea {
            objectName: "assetPictureTap"
            anchors.fill: parent
            onClicked: if (thumb.previewable) PhotoFullScreenViewer.open([{ imageUrl: thumb.url }], 0)
        }
    }

    // One amount: its label (cut when too long) and the amount in baht.
    component AmountLine: RowLayout {
        id: line
        property string label
        property string amount
        property bool wide: false
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: line.label
            elide: Text.ElideRight
            color: ThemeConfig.textColor
            font.family: ThemeConfig.fontFamily
            font.pixelSize: line.wide ? 15 : 14
        }
        Label {
            text: line.amount
            color: ThemeConfig.primary
            font.family: ThemeConfig.fontFamily
            font.weight: Font.Medium
            font.pixelSize: line.wide ? 15 : 14
        }
    }

    component Amounts: ColumnLayout {
        id: amounts
        property var asset
        property bool wide: false
        spacing: 2
        AmountLine { Layout.fillWidth: true; label: "มูลค่าซื้อ"; amount: amounts.asset.purchaseValueText; wide: amounts.wide }
        AmountLine { Layout.fillWidth: true; label: "ค่าเสื่อมสะสม"; amount: amounts.asset.accumulatedText; wide: amounts.wide }
        AmountLine { Layout.fillWidth: true; label: "ค่าเสื่อมคงเหลือ"; amount: amounts.asset.remainingText; wide: amounts.wide }
        AmountLine { Layout.fillWidth: true; label: "มูลค่าซาก"; amount: amounts.asset.salvageValueText; wide: amounts.wide }
    }

    ListView {
        id: list
        objectName: "assetRows"
        anchors.fill: parent
        clip: true
        model: page.controller.assets
        delegate: Item {
            id: row
            required property int index
            required property string name
            required property string picture
            required property bool previewable
            required property string purchaseValueText
            required property string accumulatedText
            required property string remainingText
            required property string salvageValueText
            required property string remainingLifeText
            objectName: "assetRow" + row.index
            width: list.width
            implicitHeight: (page.wide ? wideLine.implicitHeight : narrowLine.implicitHeight) + 20

            // Wide: name, picture, the amounts and the remaining life side by side.
            RowLayout {
                id: wideLine
                visible: page.wide
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: page.inset
                anchors.rightMargin: page.inset
                spacing: 24
                Label {
                    objectName: "assetName"
                    Layout.preferredWidth: wideLine.width * 0.22
                    text: row.name
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 16
                }
                Thumbnail { url: row.picture; previewable: row.previewable }
                // Capped, so that the amounts of every row line up and stay near their labels.
                Amounts { Layout.fillWidth: true; Layout.maximumWidth: 460; asset: row; wide: page.wide }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: "อายุการใช้งานคงเหลือ"
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 15
                    }
                    Label {
                        objectName: "assetRemainingLife"
                        Layout.fillWidth: true
                        text: row.remainingLifeText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: 15
                    }
                }
            }

            // Narrow: the picture and the name above the amounts, the remaining life below them.
            ColumnLayout {
                id: narrowLine
                visible: !page.wide
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: page.inset
                anchors.rightMargin: page.inset
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Thumbnail { url: row.picture; previewable: row.previewable }
                    Label {
                        objectName: "assetName"
                        Layout.fillWidth: true
                        text: row.name
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: 16
                    }
                }
                Amounts { Layout.fillWidth: true; asset: row; wide: page.wide }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: "อายุการใช้งานคงเหลือ"
                        elide: Text.ElideRight
                        color: ThemeConfig.textColor
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Label {
                        objectName: "assetRemainingLife"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 18
                        text: row.remainingLifeText
                        elide: Text.ElideRight
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: 14
                    }
                }
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: ThemeConfig.divider
            }
        }
    }
}
