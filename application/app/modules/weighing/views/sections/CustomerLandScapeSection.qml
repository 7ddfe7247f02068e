import QtQuick
import Vantora

// The landscape section card: the same card with the landscape colours and the larger flag.
CustomerSection {
    landscape: true
}
