pragma ComponentBehavior: Bound

import QtQuick
import Vantora

// The portrait customer section: the selected customer's name, its grade badge and member mark; a tap
// selects the customer section (its keypad opens).
CustomerSection {
    id: section

    required property WeighingController controller

    objectName: "customerSection"
    avatar: "qrc:/Vantora/assets/images/customer_icon.svg"
    text: section.controller.customerController.text
    hintText: section.controller.customerHint
    isEnabled: section.controller.customerFieldEnabled
    isHighlighted: section.controller.highlightCustomerSection
    isError: section.controller.customerFieldError
    hasBorder: section.controller.customerGradeText !== ""
    onTapped: section.controller.selectSection(WeighingController.Customer)
    prefix: section.controller.customerIsMember ? memberMark : null
    trailing: section.controller.customerGradeText !== "" ? gradeBadge : null

    Component {
        id: memberMark
        Image {
            objectName: "memberMark"
            width: 16 * SizeHelper.unitWidth
            height: width
            sourceSize.width: width
            source: "qrc:/Vantora/assets/images/moravel_icon.svg"
        }
    }
    Component {
        id: gradeBadge
        Rectangle {
            objectName: "gradeBadge"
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
}
