pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The body of a stored document's detail page: the data rows, the line table, the sums, the asset note and
// the fixed button section under it. `detail` is the controller's map; a button tap answers its action.
Item {
    id: root
    property var detail: ({})
    property bool landscape: false
    readonly property real inset: root.landscape ? 24 : 16
    signal action(string name)

    Flickable {
        id: scroll
        objectName: "storedScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttons.top
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * root.inset
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: content
            x: root.inset
            y: root.inset
            width: scroll.width - 2 * root.inset
            spacing: 8
            Repeater {
                model: root.detail.info ?? []
                delegate: Item {
                    id: infoRow
                    required property var modelData
                    required property int index
                    objectName: "storedInfo" + infoRow.index
                    Layout.fillWidth: true
                    implicitHeight: Math.max(infoLabel.implicitHeight, infoValue.implicitHeight)
                    Label {
                        id: infoLabel
                        anchors.left: parent.left
                        anchors.top: parent.top
                        width: Math.round(parent.width / 3)
                        text: infoRow.modelData.label
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                    Label {
                        id: infoColon
                        anchors.left: infoLabel.right
                        anchors.top: parent.top
                        text: ":"
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                    }
                    Label {
                        id: infoValue
                        anchors.left: infoColon.right
                        anchors.leftMargin: 6
                        anchors.right: parent.right
                        anchors.top: parent.top
                        text: infoRow.modelData.value
                        color: ThemeConfig.primary
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
            }
            DocumentLineTable {
                Layout.fillWidth: true
                Layout.topMargin: 8
                lines: root.detail.lines ?? []
            }
            Repeater {
                model: root.detail.sums ?? []
                delegate: DocumentSumRow {
                    id: sum
                    required property var modelData
                    objectName: "storedSum_" + sum.modelData.name
                    label: sum.modelData.label
                    subTitle: sum.modelData.subTitle
                    amount: sum.modelData.amount
                    highlight: sum.modelData.highlight
                    net: sum.modelData.net
                    boxWidth: root.landscape ? 150 : 110
                }
            }
            RowLayout {
                objectName: "storedAssetNote"
                visible: root.detail.assetNote === true
                spacing: 6
                Image {
                    source: "qrc:/Vantora/assets/images/document_asset_ic.svg"
                    sourceSize.width: 20
                    sourceSize.height: 20
                }
                Label {
                    text: "รายการนี้เป็นสินทรัพย์"
                    color: ThemeConfig.primary
                    font.family: ThemeConfig.fontFamily
                    font.pixelSize: 13
                }
            }
        }
    }
    ColumnLayout {
        id: buttons
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.inset
        spacing: root.landscape ? 8 : 6
        Repeater {
            model: root.detail.buttons ?? []
            delegate: Rectangle {
                id: storedButton
                required property var modelData
                readonly property bool filled: storedButton.modelData.look === "primary" || storedButton.modelData.look === "grey"
                readonly property color accent: storedButton.modelData.look === "red" ? ThemeConfig.documentRed : ThemeConfig.primary
                objectName: "storedButton_" + storedButton.modelData.action
                Layout.fillWidth: true
                Layout.preferredHeight: root.landscape ? 44 : 36
                radius: height / 2
                color: storedButton.modelData.look === "grey" ? ThemeConfig.documentGrey
                       : storedButton.filled ? ThemeConfig.primary : "white"
                border.width: storedButton.filled ? 0 : 1.5
                border.color: storedButton.accent
                Label {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: storedButton.modelData.text
                    elide: Text.ElideRight
                    color: storedButton.filled ? "white" : storedButton.accent
                    font.family: ThemeConfig.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.action(storedButton.modelData.action)
                }
            }
        }
    }
}
