pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The confirmation before a bill is issued: the activity card (when there are activities) and the bill
// card with the remark chips and the note. Arguments: "activities" ([{name, image, logo}]),
// "activitiesSelectable", "selectedIndex", "activityHeading", "sponsorText", "contactText", "title",
// "remarks", "comment", "noteLabel", "maxLength", "noteLines", "cancelText", "confirmText", "landscape".
// "ยืนยัน" answers {action: "confirm", comment, selectedIndex}; "ติดต่อ แอดมิน" answers {action: "contact",
// ...}; "ยกเลิก" closes with the reason "cancel"; a tap beside it only closes it. Pictures come through the
// network image cache; a missing or broken one shows the app's icon.
AppDialog {
    id: confirmation
    readonly property var args: confirmation.dialogArguments
    readonly property var activities: confirmation.args.activities ?? []
    readonly property bool selectable: confirmation.args.activitiesSelectable === true
    readonly property int maxLength: confirmation.args.maxLength ?? 50
    property int selectedIndex: confirmation.args.selectedIndex ?? -1
    // The activity list gets what the window leaves beside the bill card, so that the buttons stay on a
    // short screen (1024 x 600) and the list scrolls instead.
    readonly property real activityRoom: (confirmation.Overlay.overlay ? confirmation.Overlay.overlay.height : 690)
                                         - billCard.implicitHeight - activityHeading.implicitHeight
                                         - (contactAdmin.visible ? contactAdmin.implicitHeight : 0) - 2 * 8 - 24 - 10
                                         - confirmation.topPadding - confirmation.bottomPadding - 24
    dismissOnOutside: true
    dismissOnBack: true
    padding: 12
    width: confirmation.Overlay.overlay
           ? (confirmation.landscape ? Math.round(confirmation.Overlay.overlay.height * 0.8) : confirmation.Overlay.overlay.width)
           : 360
    background: Item {}
    Overlay.modal: Rectangle { color: "#33000000" }

    function answer(action: string): var {
        return {action: action, comment: note.text, selectedIndex: confirmation.selectedIndex}
    }

    ColumnLayout {
        width: parent.width
        spacing: 10
        // The activity card.
        Rectangle {
            objectName: "activityCard"
            visible: confirmation.activities.length > 0
            Layout.fillWidth: true
            implicitHeight: activityColumn.implicitHeight + 24
            radius: 12
            color: "white"
            ColumnLayout {
                id: activityColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                Label {
                    id: activityHeading
                    objectName: "activityHeading"
                    Layout.fillWidth: true
                    text: confirmation.args.activityHeading ?? ""
                    color: confirmation.selectable ? "#324C7B" : "#C62828"
                    wrapMode: Text.Wrap
                    font.family: "K2D"
                    font.weight: Font.Medium
                    font.pixelSize: 16
                }
                ListView {
                    id: activityList
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(activityList.contentHeight, 200, Math.max(60, confirmation.activityRoom))
                    clip: true
                    spacing: 6
                    boundsBehavior: Flickable.StopAtBounds
                    model: confirmation.activities
                    delegate: AbstractButton {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property bool chosen: row.index === confirmation.selectedIndex
                        objectName: "activityRow" + row.index
                        width: ListView.view.width
                        implicitHeight: row.implicitContentHeight + 16
                        enabled: confirmation.selectable
                        onClicked: confirmation.selectedIndex = row.chosen ? -1 : row.index
                        background: Rectangle {
                            radius: 10
                            color: row.chosen ? "#EEF2F8" : "white"
                            border.width: row.chosen ? 2 : 1
                            border.color: !confirmation.selectable ? "#C62828" : (row.chosen ? "#324C7B" : "#E0E0E0")
                        }
                        contentItem: ColumnLayout {
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.margins: 8
                                spacing: 8
                                ActivityPicture {
                                    Layout.preferredWidth: 40
                                    Layout.preferredHeight: 40
                                    url: row.modelData.image ?? ""
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: row.modelData.name
                                    color: "#324C7B"
                                    wrapMode: Text.Wrap
                                    font.family: "K2D"
                                    font.pixelSize: 15
                                }
                                Label {
                                    objectName: "activityCheck" + row.index
                                    visible: row.chosen
                                    text: "✓"
                                    color: "#324C7B"
                                    font.pixelSize: 20
                                }
                            }
                            RowLayout {
                                Layout.leftMargin: 8
                                Layout.bottomMargin: 4
                                spacing: 6
                                Label {
                                    text: confirmation.args.sponsorText ?? ""
                                    color: "#757575"
                                    font.family: "K2D"
                                    font.pixelSize: 12
                                }
                                ActivityPicture {
                                    Layout.preferredWidth: 24
                                    Layout.preferredHeight: 24
                                    url: row.modelData.logo ?? ""
                                }
                            }
                        }
                    }
                }
                Label {
                    id: contactAdmin
                    objectName: "contactAdmin"
                    Layout.alignment: Qt.AlignHCenter
                    // Shown only when the installation names a support chat.
                    visible: text !== ""
                    text: confirmation.args.contactText ?? ""
                    color: "#324C7B"
                    font.underline: true
                    font.family: "K2D"
                    font.pixelSize: 14
                    // One line of link; the padding gives the finger its 32 px.
                    topPadding: 7
                    bottomPadding: 7
                    TapHandler { onTapped: confirmation.finish("ok", confirmation.answer("contact")) }
                }
            }
        }
        // The bill card.
        Rectangle {
            id: billCard
            Layout.fillWidth: true
            implicitHeight: billColumn.implicitHeight + 24
            radius: 12
            color: "white"
            ColumnLayout {
                id: billColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                Label {
                    objectName: "confirmationTitle"
                    Layout.fillWidth: true
                    text: confirmation.args.title ?? ""
                    color: "#324C7B"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: "K2D"
                    font.weight: Font.Medium
                    font.pixelSize: 18
                }
                RemarkChips {
                    Layout.fillWidth: true
                    remarks: confirmation.args.remarks ?? []
                    text: note.text
                    maxLength: confirmation.maxLength
                    onAppended: (text) => { note.text = text; note.cursorPosition = text.length }
                }
                Label {
                    text: confirmation.args.noteLabel ?? ""
                    color: "#757575"
                    font.family: "K2D"
                    font.pixelSize: 13
                }
                ScrollView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: note.font.pixelSize * 1.5 * (confirmation.args.noteLines ?? 3) + 16
                    TextArea {
                        id: note
                        objectName: "noteField"
                        text: confirmation.args.comment ?? ""
                        wrapMode: TextEdit.Wrap
                        font.family: "K2D"
                        font.pixelSize: 15
                        background: Rectangle { radius: 8; border.width: 1; border.color: "#BDBDBD" }
                        onTextChanged: {
                            const limited = SubmissionRules.limit(note.text, confirmation.maxLength)
                            if (limited !== note.text) { note.text = limited; note.cursorPosition = limited.length }
                        }
                    }
                }
                SubmissionButtons {
                    Layout.fillWidth: true
                    cancelText: confirmation.args.cancelText ?? ""
                    confirmText: confirmation.args.confirmText ?? ""
                    onCancelled: confirmation.dismiss("cancel")
                    onConfirmed: confirmation.finish("ok", confirmation.answer("confirm"))
                }
            }
        }
    }
}
