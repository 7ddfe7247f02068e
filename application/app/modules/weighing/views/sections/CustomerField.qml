pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The portrait customer section: the selected customer's name, its grade badge and member mark; a tap
// selects the customer section (its keypad opens).
CustomerSection {
    id: section

    required property WeighingController controller

    objectName: "customerSection"
    avatar: section.controller.customerAvatarSource
    text: section.controller.customerController.text
    hintText: section.controller.customerHint
    isEnabled: section.controller.customerFieldEnabled
    isHighlighted: section.controller.highlightCustomerSection
    isError: section.controller.customerFieldError
    hasBorder: section.controller.customerGradeText !== ""
    onTapped: section.controller.selectSection(WeighingController.Section.Customer)
    prefix: Image {
            objectName: "memberMark"
            visible: section.controller.customerIsMember
            width: 16 * SizeHelper.unitWidth
            height: width
            sourceSize.width: width
            source: "qrc:/Vantora/assets/images/moravel_icon.svg"
        }
    trailing: Rectangle {
            objectName: "gradeBadge"
            visible: section.controller.customerGradeText !== ""
            width: gradeText.implicitWidth + 12
            height: gradeText.implicitHeight + 4
            radius: height / 2
            color: section.controller.customerGradeColor
            Text {
                id: gradeText
                anchors.centerIn: parent
                text: section.controller.customerGradeText
                color: "white"
                font.pixelSize: 10
                maximumLineCount: 1
            }
        }
}
