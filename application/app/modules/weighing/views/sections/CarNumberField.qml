import QtQuick
import Vantora

// The vehicle plate section (only while the route asks for a plate); a tap opens its keypad.
CustomerSection {
    id: section

    required property WeighingController controller

    objectName: "carNumberSection"
    visible: section.controller.carNumberSectionVisible
    avatar: "qrc:/Vantora/assets/images/weigh_inout_icon.svg"
    text: section.controller.customerVehicle.carNumberField.text
    hintText: section.controller.carNumberHint
    isEnabled: section.controller.carNumberFieldEnabled
    isHighlighted: section.controller.highlightCarNumberSection
    isError: section.controller.carNumberFieldError
    onTapped: section.controller.selectSection(WeighingController.Section.CarNumber)
}
