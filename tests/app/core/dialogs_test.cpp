/*
 * Drives a small controller through FakeDialogs to check both ways a dialog can be answered. An
 * answer scripted beforehand comes back during the erase call, while an unscripted dialog stays
 * counted in waiting() until finish() supplies one. Either way the answer passes through launch
 * into the controller's handler, which counts an erase or shows a snack. The last test closes the
 * controller first and expects the late answer to change nothing.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "app/core/controller.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "lifecycle_probe.h"
#include "support/fake_dialogs.h"

namespace vantora::test {
namespace {

// A controller that asks before it acts, the way screens use IDialogs.
class Eraser : public Controller {
 public:
  explicit Eraser(IDialogs& dialogs) : dialogs_(dialogs) {}
  int erased = 0;

  void erase(const QString& what) {
    launch(dialogs_.open(QStringLiteral("Confirm"), {{QStringLiteral("message"), what}}),
           [this](const QVariant& answer) {
             if (answer.toBool()) {
               ++erased;
             } else {
               dialogs_.snack(QStringLiteral("kept"));
             }
           });
  }

 private:
  // Held by reference, so the dialogs object must outlive the controller; the tests declare it
  // before Dependencies for that order of destruction.
  IDialogs& dialogs_;
};

struct AnswerCase {
  const char* name;
  QVariant answer;
  int erased;
  int snacks;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ScriptedAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScriptedAnswerTest, TheControllerActsOnTheScriptedAnswer) {
  const AnswerCase& c = GetParam();
  FakeDialogs dialogs;
  Dependencies deps;
  Eraser* eraser = deps.put(new Eraser(dialogs));
  // Must come before erase(): with no script the dialog would wait and the counts below would
  // still be zero.
  dialogs.answer(QStringLiteral("Confirm"), c.answer);
  eraser->erase(QStringLiteral("bill 12"));
  ASSERT_EQ(dialogs.opened().size(), 1u);
  EXPECT_EQ(dialogs.opened()[0].name, QStringLiteral("Confirm"));
  EXPECT_EQ(dialogs.opened()[0].arguments.value(QStringLiteral("message")), QVariant(QStringLiteral("bill 12")));
  EXPECT_EQ(eraser->erased, c.erased);
  EXPECT_EQ(dialogs.snacks().size(), c.snacks);
  EXPECT_EQ(dialogs.waiting(), 0);
}

// A dismissed dialog gives an invalid QVariant, whose toBool() is false, so it takes the same
// branch as a refusal: 0 erased, 1 snack.
INSTANTIATE_TEST_SUITE_P(Answers, ScriptedAnswerTest,
                         ::testing::Values(AnswerCase{"confirmed", QVariant(true), 1, 0},
                                           AnswerCase{"declined", QVariant(false), 0, 1},
                                           AnswerCase{"dismissed", QVariant(), 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FakeDialogs, AnUnscriptedDialogWaitsUntilFinished) {
  FakeDialogs dialogs;
  Dependencies deps;
  Eraser* eraser = deps.put(new Eraser(dialogs));
  eraser->erase(QStringLiteral("a"));
  eraser->erase(QStringLiteral("b"));
  EXPECT_EQ(dialogs.waiting(), 2);
  EXPECT_EQ(eraser->erased, 0);
  EXPECT_TRUE(dialogs.finish(QVariant(true)));
  EXPECT_EQ(eraser->erased, 1);
  EXPECT_TRUE(dialogs.finish(QVariant(false)));
  EXPECT_EQ(dialogs.snacks(), QStringList{QStringLiteral("kept")});
  // Both dialogs have been answered by now, so a third finish() finds nothing waiting and returns
  // false.
  EXPECT_FALSE(dialogs.finish(QVariant(true)));
}

TEST(FakeDialogs, AnAnswerAfterTheScreenClosedIsIgnored) {
  FakeDialogs dialogs;
  Dependencies deps;
  QPointer<Eraser> eraser = deps.put(new Eraser(dialogs));
  eraser->erase(QStringLiteral("a"));
  deps.remove<Eraser>();
  // remove() leaves the deletion to the event loop, so the queue has to run before the QPointer
  // can become null.
  drainEvents();
  ASSERT_TRUE(eraser.isNull());
  EXPECT_TRUE(dialogs.finish(QVariant(true)));  // would touch the deleted controller without launch's guard
  EXPECT_TRUE(dialogs.snacks().isEmpty());
}

}  // namespace
}  // namespace vantora::test
