import QtQuick
import Vantora

// The truck section. `truckTapped` is the layout's extra action (the portrait layout opens the truck
// list); the section's own selection runs first.
CustomerSection {
    id: section

    required property WeighingController controller
    signal truckTapped()

    objectName: "truckSection"
    avatar: "qrc:/Vantora/assets/images/truck_icon.svg"
    text: section.controller.customerVehicle.truckNumberField.text
    hintText: section.controller.truckHint
    isEnabled: section.controller.truckFieldEnabled
    isHighlighted: section.controller.highlightTruckSection
    onTapped: {
        section.forceActiveFocus()
        section.truckTapped()
        section.controller.selectSection(WeighingController.Section.Truck)
    }
}
