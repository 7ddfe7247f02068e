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
    property Component trailing
    property Component prefix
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
    readonly property color highlightColor: card.landscape ? "#2E4D7C" : "#2196F3"
    readonly property color frameColor: card.isError ? "#FF6C6C" : (card.isHighlighted ? card.highlightColor : "transparent")
    readonly property color ringColor: card.isError ? "#FF6C6C"
                                                    : (card.isHighlighted ? card.highlightColor
                                                                          : (card.landscape ? "#C9C9C9" : "transparent"))
    readonly property string qcStatus: card.qcResultStatus !== "" ? card.qcResultStatus
                                       : (card.qcStatusOverride !== "" ? card.qcStatusOverride : card.qcRequestReason)
    readonly property bool hasQcStatus: card.qcStatus.trim() !== "" || card.useCustomFlag
    readonly property string flagSource: card.qcStatus === "APPROVE" ? "flag_green.svg"
                                         : card.qcStatus === "REJECT" ? "flag_red.svg"
                                         : card.qcStatus === "OBSERVE" ? "flag_yellow.svg" : ""
    readonly property real flagHeight: card.landscape ? 54 * card.u : 16 * card.u

    implicitWidth: 270 * card.u
    implicitHeight: scaffold.implicitHeight

    RowScaffold {
        id: scaffold
        anchors.left: parent.left
        anchors.right: parent.right
        insetBottom: 6 * card.u
        leading: Component {
            AvatarIcon {
                objectName: "sectionAvatar"
                source: card.avatar
                ringColor: card.ringColor
                onTapped: card.avatarTapped()
            }
        }
        content: Component {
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
                        color: card.isEnabled ? "transparent" : "#D9D9D9"
                        border.width: card.frameColor.a > 0 ? 2 : (card.hasBorder ? 1 : 0)
                        border.color: card.frameColor.a > 0 ? card.frameColor : "#C9C9C9"

                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 8 * card.u
                            anchors.rightMargin: 6 * card.u
                            spacing: 4 * card.u

                            Loader {
                                id: prefixLoader
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: card.prefix
                            }
                            Text {
                                objectName: "sectionText"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - prefixLoader.width - trailingLoader.width - 2 * parent.spacing
                                text: card.text !== "" ? card.text : card.hintText
                                color: card.text !== "" ? "#324C7B" : "#9E9E9E"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: "K2D"
                                font.pixelSize: 14 * card.u
                            }
                            Loader {
                                id: trailingLoader
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: card.trailing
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
                            color: "#324C7B"
                            font.pixelSize: 12 * card.u
                        }
                        Text {
                            text: "รายละเอียดการหัก"
                            color: "#324C7B"
                            font.family: "K2D"
                            font.pixelSize: 11 * card.u
                            MouseArea {
                                anchors.fill: parent
                                onClicked: card.deductionDetailsTapped()
                            }
                        }
                    }
                }
                Rectangle {
                    id: flagBox
                    objectName: "qcFlagBox"
                    visible: card.showQcFlag
                    width: 42 * card.u
                    height: (!card.landscape && card.hasDeductions) ? 36 * card.u : 42 * card.u
                    radius: 6
                    color: card.isQcLocked && card.qcStatusOverride === "" ? "#E0E0E0" : "white"

                    Image {
                        anchors.centerIn: parent
                        height: card.flagHeight
                        width: height
                        sourceSize.height: height
                        visible: card.flagSource !== "" || (card.useCustomFlag && String(card.customFlag) !== "")
                        source: card.flagSource !== "" ? "qrc:/Vantora/assets/images/" + card.flagSource : card.customFlag
                    }
                    Item {
                        anchors.centerIn: parent
                        height: card.flagHeight
                        width: height
                        visible: card.flagSource === "" && !(card.useCustomFlag && String(card.customFlag) !== "")
                        Image {
                            anchors.fill: parent
                            sourceSize.height: height
                            source: "qrc:/Vantora/assets/images/flag.svg"
                        }
                        Image {
                            objectName: "qcBlueFlag"
                            anchors.fill: parent
                            sourceSize.height: height
                            source: "qrc:/Vantora/assets/images/flag_blue.svg"
                            opacity: card.isQcRequested ? (card.isQcLocked ? 0.6 : 1) : 0
                            Behavior on opacity { NumberAnimation { duration: 150 } }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (card.hasQcStatus)
                                card.qcResultRequested(card.qcStatus)
                            else if (!card.isQcLocked)
                                card.qcToggled()
                        }
                    }
                }
            }
        }
    }
}
