// The layout audit on small windows that each hold one fault, and on their mended forms.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/layout_audit.h"

namespace vantora::test::layout_audit_test {
namespace {

// Writes small QML snippets to a temporary file, shows each in a real window and asks layoutFaults
// what is wrong with it. The table pairs a faulty snippet with a mended one; the parameterised
// test wants the expected wording from the first and an empty list from the second, so missed
// faults and false alarms both fail. A separate test takes a fading pop-up through the same window
// class, before and after the wait for pop-ups to settle. The audit looks at the shown view, so
// show() has to succeed before faults() is asked.
constexpr int kSafetyLimitMs = 15000;

// A window of `width` x `height` showing `body` inside an Item that fills it.
class Fixture {
 public:
  // The body replaces %1 inside the root Item, so a function declared in it becomes a method of
  // rootObject(), which the pop-up test relies on. A percent sign in the body itself is left
  // alone, because arg() runs once. False means there is no usable window, so callers stop there
  // with ASSERT_TRUE.
  bool show(const QString& body, int width = 360, int height = 690) {
    if (!dir_.isValid()) return false;
    const QString path = dir_.filePath(QStringLiteral("Fixture.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n"
                              "Item {\n    id: root\n%1\n}\n")
                   .arg(body)
                   .toUtf8());
    // QFile buffers its writes; closing flushes them before the engine reads the same path.
    file.close();
    // The root Item declares no size, so without this mode anchors and parent.width in the
    // snippets would resolve against zero.
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(width, height);
    view_.setSource(QUrl::fromLocalFile(path));
    if (view_.status() != QQuickView::Ready) {
      // The caller sees only false, so the engine's own messages are recorded as failures here.
      for (const auto& e : view_.errors()) ADD_FAILURE() << e.toString().toStdString();
      return false;
    }
    // The spy has to exist before show(): the first frame may be swapped while the exposure is
    // awaited, and a still scene may not draw another one to wait for.
    QSignalSpy frames(&view_, &QQuickWindow::frameSwapped);
    view_.show();
    // A swapped frame means the items were polished, which is when layouts place their children;
    // exposure alone does not promise that. Each of the two waits has its own limit, so a failing
    // window can take about 30 s.
    return QTest::qWaitForWindowExposed(&view_, kSafetyLimitMs) && (!frames.isEmpty() || frames.wait(kSafetyLimitMs));
  }
  QQuickView& view() { return view_; }
  QStringList faults() { return layoutFaults(view_); }

 private:
  // Declared before view_ and so destroyed after it: the directory with the QML file outlives the
  // view that loaded it.
  QTemporaryDir dir_;
  QQuickView view_;
};

// One row of the table. The texts are UTF-8 literals and are converted with fromUtf8, which keeps
// the Thai labels whole.
struct AuditCase {
  const char* name;
  const char* faulty;
  const char* mended;
  const char* fault;  // a part of the fault's line
  // The portrait size serves every row that gives none; only the first row sets its own, 1280 x
  // 720.
  int width = 360;
  int height = 690;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const AuditCase& c, std::ostream* os) { *os << c.name; }

// The sizes are chosen against the 360 x 690 window: a 680 high rectangle leaves 10 px, too little
// for a line of 16 px text, and a 40 px picture below it ends at 720. The tap targets of 20 and 40
// lie on either side of the 32 px limit. In the last row both forms overlap alike and only the
// overlapReason property differs, so its empty list shows that the audit accepts a marked overlap.
// Keep each mended form as close to its faulty one as possible, so that a pass can be put down to
// the one change.
const AuditCase kCases[] = {
    // The device menu as it was: two tiles in a grid of six columns, sized by width alone, so the grid
    // gives them no width and both labels lie on one another in the corner.
    {"two_tiles_in_six_columns",
     R"(GridLayout {
          anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 16
          columns: 6
          Repeater {
            model: ["Scales", "Printers"]
            delegate: Rectangle {
              required property string modelData
              Layout.fillWidth: true; Layout.preferredHeight: width
              Text { anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 15 }
            }
          }
        })",
     R"(GridLayout {
          anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 16
          columns: 6
          Repeater {
            model: ["Scales", "Printers"]
            delegate: Rectangle {
              required property string modelData
              Layout.fillWidth: true; Layout.preferredWidth: 100; Layout.preferredHeight: 100
              Text { anchors.centerIn: parent; text: parent.modelData; font.pixelSize: 15 }
            }
          }
        })",
     "collapsed", 1280, 720},
    {"overlapping_pair",
     R"(Text { x: 20; y: 20; text: "ยอดรวม"; font.pixelSize: 16 }
        Text { x: 30; y: 24; text: "120.50"; font.pixelSize: 16 })",
     R"(Column { x: 20; y: 20
          Text { text: "ยอดรวม"; font.pixelSize: 16 }
          Text { text: "120.50"; font.pixelSize: 16 } })",
     "overlaps"},
    // A device id longer than its field ran under the search button beside it; clipped, it scrolls inside.
    {"text_field_running_under_its_neighbour",
     R"(Row { x: 20; y: 20; spacing: 8
          TextInput { width: 120; text: "xxxx-xxxx-xxxx-xxxx-xxxx MOCK_BLE"; font.pixelSize: 16 }
          Text { text: "Search"; font.pixelSize: 16 } })",
     R"(Row { x: 20; y: 20; spacing: 8
          TextInput { width: 120; clip: true; text: "xxxx-xxxx-xxxx-xxxx-xxxx MOCK_BLE"; font.pixelSize: 16 }
          Text { text: "Search"; font.pixelSize: 16 } })",
     "overlaps"},
    {"clipped_label",
     R"(Text { x: 20; y: 20; width: 60; text: "A label far too long for its box"; font.pixelSize: 16 })",
     R"(Text { x: 20; y: 20; width: 60; elide: Text.ElideRight; text: "A label far too long for its box"; font.pixelSize: 16 })",
     "is clipped"},
    {"collapsed_layout",
     R"(ColumnLayout { x: 20; y: 20; width: 0
          Text { text: "น้ำหนัก"; font.pixelSize: 16 } })",
     R"(ColumnLayout { x: 20; y: 20; width: 200
          Text { text: "น้ำหนัก"; font.pixelSize: 16 } })",
     "collapsed"},
    {"outside_the_window",
     R"(Text { x: 320; y: 20; text: "3,360.00"; font.pixelSize: 16 })",
     R"(Text { anchors.right: parent.right; anchors.rightMargin: 8; y: 20; text: "3,360.00"; font.pixelSize: 16 })",
     "outside the window"},
    {"cut_by_a_clipping_ancestor",
     R"(Rectangle { x: 20; y: 20; width: 50; height: 30; clip: true
          Text { text: "3,360.00"; font.pixelSize: 16 } })",
     R"(Rectangle { x: 20; y: 20; width: 100; height: 30; clip: true
          Text { text: "3,360.00"; font.pixelSize: 16 } })",
     "clipping ancestor"},
    // A column taller than the window: cut at the window's edge it is lost, inside a view that scrolls
    // its last row is only waiting to be scrolled to.
    {"taller_than_the_window_unless_it_scrolls",
     R"(Column { width: parent.width
          Rectangle { width: parent.width; height: 680 }
          Text { text: "เวอร์ชั่น 1.18.0"; font.pixelSize: 16 } })",
     R"(Flickable { anchors.fill: parent; clip: true; contentHeight: rows.height
          Column { id: rows; width: parent.width
            Rectangle { width: parent.width; height: 680 }
            Text { text: "เวอร์ชั่น 1.18.0"; font.pixelSize: 16 } } })",
     "outside the window"},
    // A row's round picture clips its content; the row still scrolls into view with its list.
    {"clipped_piece_of_a_row_below_the_edge_unless_it_scrolls",
     R"(Column { width: parent.width
          Rectangle { width: parent.width; height: 680 }
          Rectangle { width: 40; height: 40; radius: 20; clip: true
            Text { anchors.centerIn: parent; text: "PET"; font.pixelSize: 12 } } })",
     R"(Flickable { anchors.fill: parent; clip: true; contentHeight: rows.height
          Column { id: rows; width: parent.width
            Rectangle { width: parent.width; height: 680 }
            Rectangle { width: 40; height: 40; radius: 20; clip: true
              Text { anchors.centerIn: parent; text: "PET"; font.pixelSize: 12 } } } })",
     "outside the window"},
    {"text_below_ten_pixels",
     R"(Text { x: 20; y: 20; text: "กก."; font.pixelSize: 8 })",
     R"(Text { x: 20; y: 20; text: "กก."; font.pixelSize: 12 })",
     "below 10 px"},
    {"small_tap_target_in_portrait",
     R"(Rectangle { x: 20; y: 20; width: 20; height: 20; MouseArea { anchors.fill: parent } })",
     R"(Rectangle { x: 20; y: 20; width: 40; height: 40; MouseArea { anchors.fill: parent } })",
     "below 32 x 32"},
    {"marked_overlap_passes",
     R"(Text { x: 20; y: 20; text: "3"; font.pixelSize: 16 }
        Text { x: 22; y: 22; text: "7"; font.pixelSize: 16 })",
     R"(Text { x: 20; y: 20; text: "3"; font.pixelSize: 16 }
        Text { x: 22; y: 22; text: "7"; font.pixelSize: 16
               property string overlapReason: "a count drawn on its badge" })",
     "overlaps"},
};

class LayoutAuditTest : public ::testing::TestWithParam<AuditCase> {};

// Each form has its own block, so the faulty window and its directory are gone before the mended
// one is shown.
TEST_P(LayoutAuditTest, FaultyFormFailsMendedFormPasses) {
  const AuditCase& c = GetParam();
  {
    Fixture faulty;
    ASSERT_TRUE(faulty.show(QString::fromUtf8(c.faulty), c.width, c.height));
    const QStringList faults = faulty.faults();
    // A part of any line is enough: a faulty form may raise further faults besides the one its row
    // names.
    EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.fault)))
        << "want a fault with \"" << c.fault << "\", got:\n" << faults.join(QLatin1Char('\n')).toStdString();
  }
  {
    Fixture mended;
    ASSERT_TRUE(mended.show(QString::fromUtf8(c.mended), c.width, c.height));
    const QStringList faults = mended.faults();
    // Stricter than the check above: a fault of any kind fails the mended form, not only the kind
    // the row is about.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  }
}

// The row names become test name suffixes, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, LayoutAuditTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pop-up with a fade: taken at once after opening it is mid-transition; after the one wait it is not.
TEST(LayoutAuditPopupTest, PictureTakenMidTransitionFailsAfterTheWaitPasses) {
  Fixture fixture;
  ASSERT_TRUE(fixture.show(QStringLiteral(R"(
    Popup {
      id: popup
      objectName: "fadingPopup"
      x: 40; y: 40; width: 200; height: 100
      enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400 } }
      Text { text: "พักบิล"; font.pixelSize: 16 }
    }
    function openPopup() { popup.open() }
  )")));
  ASSERT_TRUE(QMetaObject::invokeMethod(fixture.view().rootObject(), "openPopup"));
  // Nothing waits between opening and this audit, so the 400 ms fade cannot have finished. A wait
  // or a frame added in between could let it end and fail the test.
  const QStringList during = fixture.faults();
  EXPECT_TRUE(during.join(QLatin1Char('\n')).contains(QStringLiteral("still opening or closing")))
      << during.join(QLatin1Char('\n')).toStdString();
  // The separate query has to agree with the audit while the fade runs.
  EXPECT_FALSE(popupsSettled(fixture.view()));

  ASSERT_TRUE(waitForPopupsSettled(fixture.view()));
  // The same window and pop-up are audited again, so the transition was the only fault: the text
  // itself raises none.
  const QStringList after = fixture.faults();
  EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vantora::test::layout_audit_test
