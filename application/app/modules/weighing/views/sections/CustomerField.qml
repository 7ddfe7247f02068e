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
    text: section.controller.customerVehicle.customerField.text
    hintText: section.controller.customerHint
    isEnabled: section.controller.customerFieldEnabled
    isHighlighted: section.controller.highlightCustomerSection
    isError: section.controller.customerFieldError
    hasBorder: section.controller.customerVehicle.gradeText !== ""
    onTapped: section.controller.selectSection(WeighingController.Section.Customer)
    prefix: Image {
            objectName: "memberMark"
            visible: section.controller.customerVehicle.isMember
            width: 16 * SizeHelper.unitWidth
            height: width
            sourceSize.width: width
            source: "qrc:/Vantora/assets/images/moravel_icon.svg"
        }
    trailing: Rectangle {
            objectName: "gradeBadge"
            visible: section.controller.customerVehicle.gradeText !== ""
            width: gradeText.implicitWidth + 12
            height: gradeText.implicitHeight + 4
            radius: height / 2
            color: section.controller.customerVehicle.gradeColor
            Text {
                id: gradeText
                anchors.centerIn: parent
                text: section.controller.customerVehicle.gradeText
                color: "white"
                font.pixelSize: 10
                maximumLineCount: 1
            }
        }
}
