pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The payment dialog of a bill: one row per offered method with its tick, picture, title (greyed with the
// red reason when locked) and, once ticked, the paid amount or the amount field with ±100 and, for cash,
// the drawer's balance; then confirm, "or" and skip. Arguments: "selection" (the paying screen's
// PaymentSelection), "landscape". A tap outside never closes it; the selection's end does.
AppDialog {
    id: payment
    readonly property PaymentSelection selection: payment.dialogArguments.selection as PaymentSelection
    dismissOnOutside: false
    dismissOnBack: false
    padding: 16

    Connections {
        target: payment.selection
        function onFinished() {
            payment.finish("other", true)
        }
    }

    // One content item, so that the dialog takes the height of the rows and buttons.
    Item {
        width: parent.width
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10
            Label {
                objectName: "paymentTitle"
                Layout.fillWidth: true
                text: payment.selection ? payment.selection.title : ""
                color: "#324C7B"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: "K2D"
                font.weight: Font.Medium
                font.pixelSize: 18
            }
            Repeater {
                // By count, so that a row keeps its field (and its focus) while the amounts change.
                model: payment.selection ? payment.selection.rows.length : 0
                delegate: Rectangle {
                    id: row
                    required property int index
                    readonly property var entry: payment.selection.rows[row.index]
                    readonly property bool open: row.entry.ticked === true
                    objectName: "paymentRow" + row.index
                    Layout.fillWidth: true
                    implicitHeight: rowLayout.implicitHeight + 16
                    radius: 10
                    color: row.entry.locked ? "#F5F5F5" : "white"
                    border.width: 1
                    border.color: row.open ? "#324C7B" : "#E0E0E0"
                    RowLayout {
                        id: rowLayout
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 8
                        AbstractButton {
                            objectName: "paymentTick" + row.index
                            implicitWidth: 32
                            implicitHeight: 32
                            enabled: !row.entry.locked && !row.entry.paid
                            onClicked: payment.selection.toggle(row.index)
                            contentItem: Item {
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 20
                                    height: 20
                                    radius: 5
                                    color: row.entry.ticked ? (row.entry.paid ? "#9E9E9E" : "#324C7B") : "white"
                                    border.width: 2
                                    border.color: row.entry.locked ? "#BDBDBD" : "#324C7B"
                                    Label {
                                        anchors.centerIn: parent
                                        visible: row.entry.ticked
                                        text: "✓"
                                        color: "white"
                                        font.pixelSize: 14
                                    }
                                }
                            }
                        }
                        Image {
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            source: row.entry.icon
                            sourceSize.width: 56
                            sourceSize.height: 56
                            fillMode: Image.PreserveAspectFit
                            opacity: row.entry.locked ? 0.4 : 1
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 60
                            spacing: 2
                            Label {
                                objectName: "paymentTitle" + row.index
                                Layout.fillWidth: true
                                text: row.entry.title
                                color: row.entry.locked ? "#9E9E9E" : "#324C7B"
                                wrapMode: Text.Wrap
                                font.family: "K2D"
                                font.pixelSize: 15
                            }
                            Label {
                                objectName: "paymentLockReason" + row.index
                                Layout.fillWidth: true
                                visible: row.entry.locked
                                text: row.entry.lockReason
                                color: "#E53935"
                                wrapMode: Text.Wrap
                                font.family: "K2D"
                                font.pixelSize: 12
                            }
                        }
                        Label {
                            objectName: "paymentPaid" + row.index
                            visible: row.open && row.entry.paid
                            text: row.entry.paidText
                            color: "#2E7D32"
                            font.family: "K2D"
                            font.pixelSize: 14
                        }
                        ColumnLayout {
                            visible: row.open && !row.entry.paid
                            spacing: 2
                            CashDrawerBalanceHint {
                                Layout.alignment: Qt.AlignHCenter
                                visible: row.entry.cash && payment.selection.cashDrawerBalance !== undefined
                                         && payment.selection.cashDrawerBalance !== null
                                balance: payment.selection.cashDrawerBalance
                                typed: amountField.text
                            }
                            RowLayout {
                                spacing: 4
                                AbstractButton {
                                    objectName: "paymentMinus" + row.index
                                    visible: payment.selection.showsStepButtons
                                    implicitWidth: 32
                                    implicitHeight: 32
                                    onClicked: { amountField.focus = false; payment.selection.step(row.index, false) }
                                    background: Rectangle { radius: 16; color: "#EEF2F8" }
                                    contentItem: Label {
                                        text: "−"
                                        color: "#324C7B"
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        font.pixelSize: 18
                                    }
                                }
                                TextField {
                                    id: amountField
                                    objectName: "paymentAmount" + row.index
                                    Layout.preferredWidth: 110
                                    text: row.entry.fieldText
                                    horizontalAlignment: Text.AlignHCenter
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    font.family: "K2D"
                                    font.pixelSize: 15
                                    onTextEdited: payment.selection.typeAmount(row.index, amountField.text)
                                    onActiveFocusChanged: {
                                        payment.selection.setFocused(amountField.activeFocus ? row.index : -1)
                                        if (amountField.activeFocus) amountField.selectAll()
                                    }
                                }
                                AbstractButton {
                                    objectName: "paymentPlus" + row.index
                                    visible: payment.selection.showsStepButtons
                                    implicitWidth: 32
                                    implicitHeight: 32
                                    onClicked: { amountField.focus = false; payment.selection.step(row.index, true) }
                                    background: Rectangle { radius: 16; color: "#EEF2F8" }
                                    contentItem: Label {
                                        text: "+"
                                        color: "#324C7B"
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        font.pixelSize: 18
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Button {
                id: confirmButton
                objectName: "paymentConfirm"
                Layout.fillWidth: true
                implicitHeight: 48
                text: payment.selection ? payment.selection.confirmLabel : ""
                font.family: "K2D"
                font.pixelSize: 16
                onClicked: payment.selection.confirm()
                background: Rectangle {
                    radius: 10
                    color: payment.selection && payment.selection.submitEnabled ? "#324C7B" : "#BDBDBD"
                }
                contentItem: Label {
                    text: confirmButton.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: confirmButton.font
                    elide: Text.ElideRight
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: payment.selection ? payment.selection.orLabel : ""
                color: "#757575"
                font.family: "K2D"
                font.pixelSize: 13
            }
            Button {
                objectName: "paymentSkip"
                Layout.fillWidth: true
                implicitHeight: 44
                text: payment.selection ? payment.selection.skipLabel : ""
                font.family: "K2D"
                font.pixelSize: 15
                flat: true
                onClicked: payment.selection.skip()
            }
        }
        // The requests run under this cover: nothing can be changed meanwhile.
        Rectangle {
            objectName: "paymentBusy"
            anchors.fill: parent
            visible: payment.selection ? payment.selection.busy : false
            color: "#66FFFFFF"
            MouseArea { anchors.fill: parent }
            LoadingWidget {
                anchors.centerIn: parent
            }
        }
    }
}
