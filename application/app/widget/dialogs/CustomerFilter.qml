pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The customer filter: grade, legal form and one tag. Arguments: "tags" ([{id, name, color, ...}]),
// "initial" ({grade, type, tagId}), "canUseTags" (false offline: a note instead of the tag chips; a tag
// already chosen stays). "ตกลง" answers the selection; "ยกเลิก" and every other way close without one.
AppDialog {
    id: filterDialog
    dismissOnOutside: true
    dismissOnBack: true
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 24 : 400, 440)
    readonly property var grades: [
        {key: "RECURRING", label: Localizations.local.txtCustomerGradeRecurring},
        {key: "VIP", label: Localizations.local.txtCustomerGradeVip},
        {key: "NORMAL", label: Localizations.local.txtCustomerGradeNormal}
    ]
    readonly property var types: [
        {key: "ORDIRADY", label: Localizations.local.txtCustomerTypeOrdinary},
        {key: "JURISTIC", label: Localizations.local.txtCustomerTypeJuristic}
    ]

    CustomerFilterState {
        id: working
        initial: filterDialog.dialogArguments.initial ?? ({})
    }

    component SectionTitle: Label {
        color: "#324C7B"
        font.family: "K2D"
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    ColumnLayout {
        width: parent.width
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: Localizations.local.txtCustomerFilterTitle
            color: "#324C7B"
            horizontalAlignment: Text.AlignHCenter
            font.family: "K2D"
            font.weight: Font.Medium
            font.pixelSize: 18
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(sections.implicitHeight,
                                             (filterDialog.Overlay.overlay ? filterDialog.Overlay.overlay.height : 600) - 220)
            contentHeight: sections.implicitHeight
            interactive: scroller.contentHeight > scroller.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ColumnLayout {
                id: sections
                width: scroller.width
                spacing: 16
                ColumnLayout {
                    spacing: 8
                    SectionTitle { text: Localizations.local.txtCustomerFilterGrade }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        ChoiceChip {
                            objectName: "gradeAll"
                            text: Localizations.local.txtCustomerFilterAll
                            selected: working.grade === ""
                            onClicked: working.chooseGrade("")
                        }
                        Repeater {
                            model: filterDialog.grades
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "grade" + modelData.key
                                text: modelData.label
                                selected: working.grade === modelData.key
                                onClicked: working.chooseGrade(modelData.key)
                            }
                        }
                    }
                }
                ColumnLayout {
                    spacing: 8
                    SectionTitle { text: Localizations.local.txtCustomerFilterType }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        ChoiceChip {
                            objectName: "typeAll"
                            text: Localizations.local.txtCustomerFilterAll
                            selected: working.type === ""
                            onClicked: working.chooseType("")
                        }
                        Repeater {
                            model: filterDialog.types
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "type" + modelData.key
                                text: modelData.label
                                selected: working.type === modelData.key
                                onClicked: working.chooseType(modelData.key)
                            }
                        }
                    }
                }
                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    SectionTitle { text: Localizations.local.txtCustomerFilterTags }
                    Label {
                        objectName: "tagsOffline"
                        visible: filterDialog.dialogArguments.canUseTags !== true
                        Layout.fillWidth: true
                        text: Localizations.local.txtCustomerFilterTagsOffline
                        color: "#9E9E9E"
                        wrapMode: Text.Wrap
                        font.family: "K2D"
                        font.pixelSize: 12
                    }
                    Flow {
                        visible: filterDialog.dialogArguments.canUseTags === true
                        Layout.fillWidth: true
                        spacing: 8
                        ChoiceChip {
                            objectName: "tagAll"
                            text: Localizations.local.txtCustomerFilterAll
                            selected: working.tagId === undefined || working.tagId === null
                            onClicked: working.chooseTag(null)
                        }
                        Repeater {
                            model: filterDialog.dialogArguments.tags ?? []
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "tag" + modelData.id
                                text: modelData.name
                                fillColor: modelData.color ?? "#324C7B"
                                selected: working.tagId === modelData.id
                                onClicked: working.chooseTag(modelData.id)
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppRoundButton {
                objectName: "filterClear"
                style: "outline"
                enabled: !working.isEmpty
                text: Localizations.local.txtCustomerFilterClear
                onClicked: working.clear()
            }
            Item { Layout.fillWidth: true }
            AppRoundButton {
                objectName: "dialogCancel"
                style: "grey"
                text: Localizations.local.txtCancelThai
                onClicked: filterDialog.dismiss("cancel")
            }
            AppRoundButton {
                objectName: "dialogOk"
                text: Localizations.local.txtOkThai
                onClicked: filterDialog.finish("ok", working.selection)
            }
        }
    }
}
