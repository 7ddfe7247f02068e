import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantora

// The kit's buttons, tiles, badges and hints on one page, for the window tests.
Page {
    id: page
    background: Rectangle { color: "#324C7B" }
    readonly property var categories: [
        {categoryId: "c1", materialList: [{materialId: "m1"}]},
        {categoryId: "c2", materialList: [{materialId: "m2"}]},
        {categoryId: "c3", materialList: [{materialId: "m3"}]}
    ]

    Flickable {
        anchors.fill: parent
        contentHeight: flow.implicitHeight + 32
        clip: true
        Flow {
            id: flow
            x: 16
            y: 16
            width: page.width - 32
            spacing: 12
            AppRoundButton {
                objectName: "roundButton"
                width: 200
                text: "บันทึกข้อมูลการชั่งน้ำหนักทั้งหมดของวันนี้"
                locked: true
            }
            AppRoundButton { text: "ยกเลิก"; style: "outline" }
            RoundMenuButton {
                objectName: "menuButton"
                text: "ชั่งเข้าออก"
                deviceCaption: true
            }
            MRVBackButton { objectName: "backButton"; replaceDefault: true }
            LoadingWidget { objectName: "loading" }
            ProductTextTile {
                objectName: "tileByMaterial"
                width: 100; height: 100
                name: "ขวดพลาสติกใส PET"
                categoryId: "none"
                materialId: "m3"
                categories: page.categories
            }
            ProductTextTile {
                objectName: "tileLongWord"
                width: 100; height: 100
                name: "Polyethyleneterephthalatebottles"
                categoryId: "c1"
                categories: page.categories
                highlightColor: "#FF6C6C"
            }
            ProductTextTile {
                objectName: "tileBlank"
                width: 100; height: 100
                name: "   "
            }
            LetterBadge { text: "ก" }
            ReportTypeBadge { objectName: "buyBadge"; type: "BUY" }
            ReportTypeBadge { objectName: "sellBadge"; type: "buy" }
            Rectangle {
                width: 220; height: 70; radius: 8; color: "white"
                Column {
                    x: 8; y: 8
                    CashDrawerBalanceHint { objectName: "drawerOk"; width: 200; balance: 1000; typed: "1,000" }
                    CashDrawerBalanceHint { objectName: "drawerOver"; width: 200; balance: 1000; typed: "1000.01" }
                    CashDrawerBalanceHint { objectName: "drawerNone"; width: 200; balance: null; typed: "5" }
                }
            }
            BillPrintFontSizeFloatingControls { objectName: "fontControls"; scaleValue: 0.7 }
            CustomerFilterButton { objectName: "filterNone"; count: 0 }
            CustomerFilterButton { objectName: "filterTwo"; count: 2 }
            CustomerTagCountButton { objectName: "tagsNone"; count: 0 }
            CustomerTagCountButton { objectName: "tagsThree"; count: 3 }
            CustomerTagCountButton { objectName: "tagsOffline"; count: 3; enabled: false }
        }
    }
}
