pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantora

// The hot menus of the manual bill's right panel: the weight menu (the typed weight and its number pad,
// or the packs of the material while selling) and, for every other section, the weighing screen's menus.
ColumnLayout {
    id: menus
    required property WeighingController controller
    // The same object as the manual bill's landscape controller: its own rules and actions.
    required property WeighingManualProductSearchLandscapeController screen
    readonly property color tint: menus.controller.isSellingMode ? ThemeConfig.sellingPrimary : ThemeConfig.primary
    readonly property bool weightShown: menus.controller.highlightScaleSection
    spacing: 0

    ColumnLayout {
        id: weightMenu
        objectName: "weightHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.weightShown && menus.controller.isPackSelectionEnabled
        spacing: 0

        // The quantity line, a third of the menu, above the pad: "ปริมาณ" and weight x price = amount, then
        // the typed terms and the unit's full name.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: weightMenu.height / 3
            color: "white"
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: SizeHelper.scaledWidth(3)
                spacing: SizeHelper.scaledWidth(1)
                RowLayout {
                    Layout.fillWidth: true
                    spacing: SizeHelper.scaledWidth(2)
                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: Localizations.local.txtInventoryVolume
                        color: menus.tint
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeBodyFontSize
                    }
                    Text {
                        objectName: "weightQuantityLine"
                        Layout.fillWidth: true
                        text: menus.screen.manualQuantityText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: menus.tint
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: SizeHelper.scaledWidth(2)
                    Text {
                        objectName: "weightDisplay"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: menus.controller.inputWeightDisplayText
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 10
                        color: menus.tint
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.4
                    }
                    Text {
                        objectName: "weightUnitName"
                        Layout.alignment: Qt.AlignBottom
                        text: menus.screen.manualUnitFullName
                        color: menus.tint
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeBodyFontSize
                    }
                }
            }
        }
        // Rows 1-3, 4-6, 7-9, then ".", "0" (a third each), backspace and "+" (a sixth each); a key acts
        // as the finger goes down, and every key is grey and inert while an earlier item is current.
        Rectangle {
            id: pad
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property bool live: menus.controller.isInputWeightAvailable
            readonly property real rowHeight: pad.height / 4
            color: pad.live ? menus.tint : ThemeConfig.disabled
            Repeater {
                model: [
                    { "t": "1", "c": 0, "r": 0, "w": 2 }, { "t": "2", "c": 2, "r": 0, "w": 2 }, { "t": "3", "c": 4, "r": 0, "w": 2 },
                    { "t": "4", "c": 0, "r": 1, "w": 2 }, { "t": "5", "c": 2, "r": 1, "w": 2 }, { "t": "6", "c": 4, "r": 1, "w": 2 },
                    { "t": "7", "c": 0, "r": 2, "w": 2 }, { "t": "8", "c": 2, "r": 2, "w": 2 }, { "t": "9", "c": 4, "r": 2, "w": 2 },
                    { "t": ".", "c": 0, "r": 3, "w": 2 }, { "t": "0", "c": 2, "r": 3, "w": 2 },
                    { "t": "\u232B", "c": 4, "r": 3, "w": 1 }, { "t": "+", "c": 5, "r": 3, "w": 1 }
                ]
                delegate: Item {
                    id: key
                    required property var modelData
                    objectName: key.modelData.t === "\u232B" ? "weightKeyDelete"
                              : key.modelData.t === "+" ? "weightKeyPlus"
                              : key.modelData.t === "." ? "weightKeyPoint" : "weightKey_" + key.modelData.t
                    x: pad.width * key.modelData.c / 6
                    y: pad.rowHeight * key.modelData.r
                    width: pad.width * key.modelData.w / 6
                    height: pad.rowHeight
                    Rectangle {
                        anchors.fill: parent
                        color: "white"
                        opacity: touch.pressed && pad.live ? 0.25 : 0
                    }
                    Text {
                        anchors.centerIn: parent
                        text: key.modelData.t
                        color: "white"
                        font.family: ThemeConfig.fontFamily
                        font.bold: true
                        font.pixelSize: SizeHelper.landscapeHeadingFontSize * 1.2
                    }
                    MouseArea {
                        id: touch
                        anchors.fill: parent
                        enabled: pad.live
                        onPressed: key.modelData.t === "\u232B" ? menus.controller.deleteInputWeightNumpadToken()
                                                                : menus.controller.appendInputWeightNumpadToken(key.modelData.t)
                    }
                }
            }
            // The grid: white lines at half opacity between the keys.
            Repeater {
                model: [1, 2]
                delegate: Rectangle {
                    required property int modelData
                    x: pad.width * modelData / 3
                    width: 1
                    height: pad.height
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
            Rectangle {
                x: pad.width * 5 / 6
                y: pad.rowHeight * 3
                width: 1
                height: pad.rowHeight
                color: Qt.rgba(1, 1, 1, 0.5)
            }
            Repeater {
                model: [0, 1, 2, 3]
                delegate: Rectangle {
                    required property int modelData
                    y: pad.rowHeight * modelData
                    width: pad.width
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }
    }

    // The packs of the material, while the footer's switch shows them instead of the pad.
    Item {
        objectName: "packHotMenu"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: menus.weightShown && !menus.controller.isPackSelectionEnabled
        ListView {
            id: packs
            anchors.fill: parent
            anchors.margins: SizeHelper.scaledWidth(2)
            clip: true
            visible: !menus.controller.isInventoryPackLoaded && packs.count > 0
            model: menus.screen.manualPackRows
            spacing: 1
            // The date, the pack type's icon, the volume with the material's unit, and the tick; while an
            // earlier item is edited the rows are grey and ignore taps.
            delegate: Rectangle {
                id: packRow
                required property int index
                required property string dateText
                required property string iconPath
                required property string volumeText
                required property bool checked
                required property bool pending
                readonly property color ink: packRow.pending ? ThemeConfig.grey600 : ThemeConfig.primary
                readonly property color tickFill: packRow.pending ? ThemeConfig.grey500 : ThemeConfig.primary
                objectName: "packRow" + packRow.index
                width: ListView.view.width
                height: SizeHelper.scaledHeight(44)
                color: packRow.pending ? ThemeConfig.inactiveFill : "white"
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: SizeHelper.scaledWidth(3)
                    anchors.rightMargin: SizeHelper.scaledWidth(3)
                    spacing: SizeHelper.scaledWidth(3)
                    Text {
                        objectName: "packDate" + packRow.index
                        text: packRow.dateText
                        color: packRow.ink
                        font.family: ThemeConfig.fontFamily
                        font.pixelSize: SizeHelper.landscapeSmallBodyFontSize
                    }
                    Image {
                        objectName: "packIcon" + packRow.index
                        Layout.preferredWidth: SizeHelper.scaledWidth(10)
                        Layout.preferredHeight: SizeHelper.scaledWidth(10)
                        sourceSize.width: width * 2
                        sourceSize.height: height * 2
                        fillMode: Image.PreserveAspectFit
                        source: packRow.iconPath
                        opacity: packRow.pending ? 0.5 : 1
                    }
                    Text {
                        objectName: "packVolume" + packRow.index
                        Layout.fillWidth: true
                        text: packRow.volumeText
                        elide: Text.ElideRight
                        color: packRow.ink
                        font.family: ThemeConfig.fontFamily
                        font.weight: Font.Medium
                        font.pixelSize: SizeHelper.landscapeBodyFontSize
                    }
                    Rectangle {
                        objectName: "packTick" + packRow.index
                        Layout.preferredWidth: SizeHelper.scaledWidth(8)
                        Layout.preferredHeight: SizeHelper.scaledWidth(8)
                        radius: 4
                        color: packRow.checked ? packRow.tickFill : "white"
                        border.color: packRow.tickFill
                        Text {
                            anchors.centerIn: parent
                            visible: packRow.checked
                            text: "\u2713"
                            color: "white"
                            font.pixelSize: parent.height * 0.7
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: menus.screen.isManualPackRowTappable
                    onClicked: menus.screen.tapManualPackRow(packRow.index)
                }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: !menus.controller.isInventoryPackLoaded && packs.count === 0
            text: Localizations.local.txtPackPageEmpty
            color: ThemeConfig.grey500
            font.family: ThemeConfig.fontFamily
            font.pixelSize: SizeHelper.landscapeBodyFontSize
        }
    }

    LandscapeHotMenus {
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !menus.weightShown
        controller: menus.controller
        scalePickerEnabled: false
        groupedIndexTotal: true
        deductionIcons: menus.screen.manualDeductionIcons
        forwardsIndexRows: true
        onIndexRowChosen: (row) => menus.screen.chooseManualItemRow(row)
    }
}
