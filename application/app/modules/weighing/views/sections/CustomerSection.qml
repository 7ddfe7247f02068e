pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Vantora

// The section card of the weighing screens: an avatar in a ring, a read-only one-line field that runs
// `tapped` while enabled, an optional deduction-details link and an optional QC flag box.
// The landscape form (CustomerLandScapeSection) differs in colours and flag size only.
Item {
    id: card

    property url avatar
    property string text
    property string hintText
    property bool isEnabled: false
    property bool isHighlighted: false
    property bool isError: false
    property bool hasDeductions: false
    property bool hasBorder: false
    // Items shown before the text and at the end of the field.
    property alias prefix: prefixSlot.data
    property alias trailing: trailingSlot.data
    property bool showQcFlag: false
    property bool isQcRequested: false
    property bool isQcLocked: false
    property bool useCustomFlag: false
    property url customFlag
    property string qcStatusOverride
    // The line's QC result and request reason (the flag's status S is the first one present).
    property string qcResultStatus
    property string qcRequestReason
    property bool landscape: false

    signal tapped()
    signal avatarTapped()
    signal deductionDetailsTapped()
    signal qcToggled()
    signal qcResultRequested(string status)

    readonly property real u: SizeHelper.unitWidth
    readonly property color highlightColor: card.landscape ? ThemeConfig.primaryFrame : ThemeConfig.highlight
    readonly property color frameColor: card.isError ? ThemeConfig.alertRed : (card.isHighlighted ? card.highlightColor : "transparent")
    readonly property color ringColor: card.isError ? ThemeConfig.alertRed
                                                    : (card.isHighlighted ? card.highlightColor
                                                                          : (card.landscape ? ThemeConfig.outlineGrey : "transparent"))
    readonly property string qcStatus: flagBox.qcStatus

    implicitWidth: 270 * card.u
    implicitHeight: scaffold.implicitHeight

    RowScaffold {
        id: scaffold
        anchors.left: parent.left
        anchors.right: parent.right
        insetBottom: 6 * card.u
        leading: AvatarIcon {
            objectName: "sectionAvatar"
            source: card.avatar
            ringColor: card.ringColor
            onTapped: card.avatarTapped()
        }
            Row {
                id: contentRow
                spacing: 4 * card.u
                width: scaffold.contentWidth

                Column {
                    width: contentRow.width - (flagBox.visible ? flagBox.width + contentRow.spacing : 0)
                    spacing: 2

                    Rectangle {
                        id: field
                        objectName: "sectionField"
                        width: parent.width
                        height: 40 * card.u
                        radius: 6
                        color: card.isEnabled ? "transparent" : ThemeConfig.frameGrey
                        border.width: card.frameColor.a > 0 ? 2 : (card.hasBorder ? 1 : 0)
                        border.color: card.frameColor.a > 0 ? card.frameColor : ThemeConfig.outlineGrey

                        // Above the field's tap area: a trailing button takes its own taps, text lets them through.
                        Row {
                            z: 1
                            anchors.fill: parent
                            anchors.leftMargin: 8 * card.u
                            anchors.rightMargin: 6 * card.u
                            spacing: 4 * card.u

                            Item {
                                id: prefixSlot
                                anchors.verticalCenter: parent.verticalCenter
                                width: prefixSlot.visibleChildren.length > 0 ? prefixSlot.childrenRect.width : 0
                                height: prefixSlot.childrenRect.height
                            }
                            Text {
                                objectName: "sectionText"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - prefixSlot.width - trailingSlot.width - 2 * parent.spacing
                                text: card.text !== "" ? card.text : card.hintText
                                color: card.text !== "" ? ThemeConfig.primary : ThemeConfig.grey500
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: ThemeConfig.fontFamily
                                font.pixelSize: 14 * card.u
                            }
                            Item {
                                id: trailingSlot
                                anchors.verticalCenter: parent.verticalCenter
                                width: trailingSlot.visibleChildren.length > 0 ? trailingSlot.childrenRect.width : 0
                                height: trailingSlot.childrenRect.height
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: card.isEnabled
                            onClicked: card.tapped()
                        }
                    }
                    Row {
                        objectName: "deductionDetailsLink"
                        visible: card.hasDeductions
                        spacing: 4
                        Text {
                            text: "\u24D8"
                            color: ThemeConfig.primary
                            font.pixelSize: 12 * card.u
                        }
                        Text {
                            text: "รายละเอียดการหัก"
                            color: ThemeConfig.primary
                            font.family: ThemeConfig.fontFamily
                            font.pixelSize: 11 * card.u
                            MouseArea {
                                // One line of link; the finger needs more.
                                anchors.centerIn: parent
                                width: Math.max(parent.width, 32)
                                height: Math.max(parent.height, 32)
                                onClicked: card.deductionDetailsTapped()
                            }
                        }
                    }
                }
                QcFlagBox {
                    id: flagBox
                    objectName: "qcFlagBox"
                    visible: card.showQcFlag
                    landscape: card.landscape
                    compact: !card.landscape && card.hasDeductions
                    isQcRequested: card.isQcRequested
                    isQcLocked: card.isQcLocked
                    useCustomFlag: card.useCustomFlag
                    customFlag: card.customFlag
                    qcStatusOverride: card.qcStatusOverride
                    qcResultStatus: card.qcResultStatus
                    qcRequestReason: card.qcRequestReason
                    onQcToggled: card.qcToggled()
                    onQcResultRequested: status => card.qcResultRequested(status)
                }
            }
    }
}
