pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The tags of one customer, at most 10, picked from the shop's tags with a search. Arguments: "tags",
// "chosen" (the ids chosen so far; the dialog edits a copy). "ตกลง" answers the chosen ids.
AppDialog {
    id: tagDialog
    dismissOnOutside: true
    dismissOnBack: true
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 24 : 400, 440)

    CustomerTagState {
        id: working
        tags: tagDialog.dialogArguments.tags ?? []
        initialIds: tagDialog.dialogArguments.chosen ?? []
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: Localizations.local.txtCustomerTagTitle
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        XTextSearchField {
            objectName: "tagSearch"
            Layout.fillWidth: true
            hintText: Localizations.local.txtCustomerTagSearch
            iconColor: "#757575"
            onEdited: (text) => working.search = text
        }
        Label {
            objectName: "tagEmptyNote"
            visible: working.visibleTags.length === 0
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: working.emptyNote
            color: "#9E9E9E"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 12
        }
        Flickable {
            id: scroller
            visible: working.visibleTags.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.preferredHeight: Math.min(chips.implicitHeight,
                                             (tagDialog.Overlay.overlay ? tagDialog.Overlay.overlay.height : 600) - 260)
            contentHeight: chips.implicitHeight
            interactive: scroller.contentHeight > scroller.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Flow {
                id: chips
                width: scroller.width
                spacing: 8
                Repeater {
                    model: working.visibleTags
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "tag" + modelData.id
                        text: modelData.name
                        globe: modelData.isGlobal === true
                        tooltip: modelData.description ?? ""
                        fillColor: modelData.color ?? "#324C7B"
                        selected: working.chosenIds.indexOf(modelData.id) >= 0
                        onClicked: working.toggle(modelData.id)
                    }
                }
            }
        }
        Label {
            objectName: "tagError"
            visible: working.errorMessage !== ""
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: working.errorMessage
            color: "#FF6C6C"
            wrapMode: Text.Wrap
            font.family: "K2D"
            font.pixelSize: 12
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 8
            Item { Layout.fillWidth: true }
            AppRoundButton {
                objectName: "dialogCancel"
                style: "grey"
                text: Localizations.local.txtCancelThai
                onClicked: tagDialog.dismiss("cancel")
            }
            AppRoundButton {
                objectName: "dialogOk"
                text: Localizations.local.txtOkThai
                onClicked: tagDialog.finish("ok", working.chosenIds)
            }
        }
    }
}
