import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The kit's inputs on one page, for the window tests: each one under the objectName the test uses.
Page {
    id: page
    background: Rectangle { color: "#F4F6FA" }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: page.width - 32
            spacing: 12
            RowLayout {
                spacing: 16
                LanguageDropdown {
                    objectName: "languageDropdown"
                    languageCode: "xx"
                }
                CheckboxTextButton {
                    id: check
                    objectName: "checkbox"
                    value: true
                    onChanged: (v) => check.value = v
                }
            }
            XTextFormField {
                objectName: "requiredField"
                Layout.fillWidth: true
                isRequired: true
                title: "ชื่อลูกค้า"
                hintText: "กรอกชื่อ"
            }
            XTextFormField {
                objectName: "untitledField"
                Layout.fillWidth: true
                title: "ไม่แสดง"
                hintText: "ไม่มีหัวข้อ"
            }
            XTextFormField {
                objectName: "kitPasswordField"
                Layout.fillWidth: true
                isRequired: false
                title: "รหัสผ่าน"
                inputType: InputRules.Password
            }
            XTextFormFieldLandscape {
                objectName: "landscapeField"
                Layout.fillWidth: true
                hintText: "ค้นหาวัสดุ"
            }
            XTextSearchField {
                objectName: "searchField"
                Layout.fillWidth: true
                hintText: "ค้นหา"
            }
            MRVTextFormField {
                objectName: "memberField"
                Layout.fillWidth: true
                title: "เบอร์โทรศัพท์"
                inputType: InputRules.Number
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: signIn.implicitHeight + 16
                color: "#324C7B"
                radius: 8
                ValidateTextField {
                    id: signIn
                    objectName: "signInField"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    label: "ชื่อผู้ใช้"
                    errorMessage: "ไม่พบชื่อผู้ใช้"
                }
            }
            CustomDropdown {
                objectName: "dropdown"
                Layout.fillWidth: true
                title: "สาขา"
                isRequired: true
                items: ["สาขาหลัก", "สาขาสอง"]
                hint: "เลือกสาขา"
                errorText: "กรุณาเลือกสาขา"
            }
            CustomDropdownHeader {
                objectName: "expenseDropdown"
                Layout.fillWidth: true
                groups: [{key: "COGS", items: ["ค่าวัสดุ"]}, {key: "OTHER", items: ["ค่าน้ำ"]}]
            }
        }
    }
}
