import QtQuick
import QtQuick.Layouts
import Vantora

// The landscape material card: picture (or the name tile), the read-only material field and the price
// box with its edit or lock badge. Filled entirely by its caller.
Item {
    id: section
    property string imageUrl: ""
    property string text: ""
    property string hintText: ""
    property bool highlighted: false
    property bool placeholderImages: false
    property bool imageIconEnabled: true
    property bool priceBoxVisible: false
    property string priceText: ""
    property bool interactive: true
    property bool priceEditable: true
    property string unitText: ""
    property bool showPriceBadge: true
    property var categoryId: undefined
    property var materialId: undefined
    // A tap on the picture is its own (the picture to look at) instead of the card's.
    property bool imageTappable: false
    signal tapped()
    signal priceTapped()
    signal imageTapped()

    // The design height, or more when the scaled field text or the two price lines need it.
    implicitHeight: Math.max(SizeHelper.scaledHeight(52), field.implicitHeight + 2 * SizeHelper.scaledWidth(3),
                             section.priceBoxVisible ? priceLines.implicitHeight + 2 * SizeHelper.scaledWidth(2) : 0)

    RowLayout {
        anchors.fill: parent
        spacing: SizeHelper.scaledWidth(2)

        Item {
            Layout.preferredWidth: section.height
            Layout.preferredHeight: section.height
            ProductTextTile {
                anchors.fill: parent
                visible: !section.imageIconEnabled && section.text !== ""
                name: section.text
                categoryId: section.categoryId
                materialId: section.materialId
                highlightColor: section.highlighted ? ThemeConfig.primaryFrame : "transparent"
            }
            Rectangle {
                anchors.fill: parent
                visible: section.imageIconEnabled || section.text === ""
                radius: width / 2
                color: "white"
                border.width: 2
                border.color: section.highlighted ? ThemeConfig.primaryFrame : "transparent"
                Image {
                    anchors.fill: parent
                    anchors.margins: parent.width * 0.15
                    sourceSize.width: width
                    fillMode: Image.PreserveAspectFit
                    objectName: "productImage"
                    source: section.imageUrl === "" ? "qrc:/Vantora/assets/images/product_icon.svg"
                          : section.placeholderImages ? "qrc:/Vantora/assets/images/default_placeholder.svg"
                          : section.imageUrl
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: section.imageTappable
                    onClicked: section.imageTapped()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: SizeHelper.scaledWidth(3)
            color: section.interactive ? "white" : ThemeConfig.inactiveFill
            border.width: section.highlighted ? 2 : 0
            border.color: ThemeConfig.primaryFrame
            Text {
                id: field
                objectName: "productField"
                anchors.fill: parent
                anchors.leftMargin: SizeHelper.scaledWidth(3)
                anchors.rightMargin: SizeHelper.scaledWidth(2)
                verticalAlignment: Text.AlignVCenter
                text: section.text !== "" ? section.text : section.hintText
                color: section.text !== "" ? ThemeConfig.primary : ThemeConfig.grey500
                elide: Text.ElideRight
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeBodyFontSize
            }
            MouseArea {
                anchors.fill: parent
                enabled: section.interactive
                onClicked: section.tapped()
            }
        }
        Rectangle {
            objectName: "priceBox"
            Layout.fillHeight: true
            // One part of the width against the field's six, or the width of its lines clear of the badge.
            Layout.preferredWidth: Math.max(SizeHelper.scaledWidth(22), (section.width - section.height) / 7,
                                            priceLines.implicitWidth + 2 * (SizeHelper.scaledWidth(1) + SizeHelper.landscapeDetailFontSize))
            visible: section.priceBoxVisible
            radius: SizeHelper.scaledWidth(3)
            color: section.priceEditable && section.interactive ? "white" : Qt.rgba(0xC9 / 255, 0xC9 / 255, 0xC9 / 255, 0.87)
            Text {
                id: priceLines
                anchors.centerIn: parent
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.StyledText
                lineHeight: 0.9
                color: ThemeConfig.primary
                font.family: ThemeConfig.fontFamily
                font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                text: (section.priceText !== "" ? "<b>" + section.priceText + "</b><br>" : "")
                      + Localizations.local.txtBaht + "/" + section.unitText
            }
            Text {
                objectName: "priceBadgeEdit"
                visible: section.interactive && section.showPriceBadge && section.priceEditable
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 2
                text: "\u270E"
                color: ThemeConfig.primary
                font.pixelSize: SizeHelper.landscapeDetailFontSize
            }
            LockIcon {
                objectName: "priceBadgeLock"
                visible: section.interactive && section.showPriceBadge && !section.priceEditable
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 2
                width: SizeHelper.landscapeDetailFontSize
                height: width
                color: ThemeConfig.primary
            }
            MouseArea {
                anchors.fill: parent
                enabled: section.interactive
                onClicked: section.priceTapped()
            }
        }
    }
}
