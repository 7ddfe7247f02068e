import QtQuick
import Vantora

// The QC flag box at the end of a section card: the result's coloured flag, else the grey flag with the
// blue one over it while QC is asked for. A tap opens the result when there is a status, else toggles
// the request unless locked.
Rectangle {
    id: box

    property bool landscape: false
    property bool compact: false
    property bool isQcRequested: false
    property bool isQcLocked: false
    property bool useCustomFlag: false
    property url customFlag
    property string qcStatusOverride
    property string qcResultStatus
    property string qcRequestReason

    signal qcToggled()
    signal qcResultRequested(string status)

    readonly property real u: SizeHelper.unitWidth
    readonly property string qcStatus: SectionRules.qcStatus(box.qcResultStatus, box.qcStatusOverride,
                                                             box.qcRequestReason)
    readonly property string flagSource: SectionRules.qcFlagImage(box.qcStatus)
    property real flagHeight: box.landscape ? 54 * box.u : 16 * box.u

    width: 42 * box.u
    height: box.compact ? 36 * box.u : 42 * box.u
    radius: 6
    color: box.isQcLocked && box.qcStatusOverride === "" ? ThemeConfig.grey300 : "white"

    Image {
        anchors.centerIn: parent
        height: box.flagHeight
        width: height
        sourceSize.height: height
        visible: box.flagSource !== "" || (box.useCustomFlag && String(box.customFlag) !== "")
        source: box.flagSource !== "" ? "qrc:/Vantora/assets/images/" + box.flagSource : box.customFlag
    }
    Item {
        anchors.centerIn: parent
        height: box.flagHeight
        width: height
        visible: box.flagSource === "" && !(box.useCustomFlag && String(box.customFlag) !== "")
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
            opacity: box.isQcRequested ? (box.isQcLocked ? 0.6 : 1) : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            const action = SectionRules.qcTapAction(box.qcStatus, box.useCustomFlag, box.isQcLocked)
            if (action === 1)
                box.qcResultRequested(box.qcStatus)
            else if (action === 2)
                box.qcToggled()
        }
    }
}
