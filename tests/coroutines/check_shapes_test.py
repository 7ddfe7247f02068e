#!/usr/bin/env python3
"""The coroutine-shape check on small trees: it passes sound shapes and names each faulty one."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tree import run_check  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_shapes.py")


def run(files):
    return run_check(CHECK, files)


SOUND = {
    "app/modules/pay/pay_controller.cpp": """
ControllerTask<> PayController::load(QString name, qint64 id) {
  auto running = service_.run([this] { refresh(); });  // made first, then awaited
  co_await running;
  co_await service_.sort([](int a, int b) { return a < b; });  // nothing captured
  const int first = co_await tasks_[index];
  [[maybe_unused]] auto x = co_await service_.value(values[0]);
  // co_await run([this] { gone(); });  a comment is no code
  const QString text = "co_await run([this] { gone(); });";
  co_return;
}
QCoro::Task<int> PayController::count(QList<int> items) { co_return items.size(); }
void PayController::onInit() {
  launch(load(name_, 1));
  launch(service_->count(items_), [this](int n) { setCount(n); });
  launch(helper(std::move(state_)));
}
QCoro::Task<> PayController::helper(std::shared_ptr<State> state) { co_return; }
""",
    "app/modules/other/other.cpp": """
QCoro::Task<> Other::load(const QString& name) { co_return; }  // never launched here
QCoro::Task<> Other::forward(const QString& name) { return run(name); }  // no coroutine: copies at once
QCoro::Task<> Other::show(IDialogs& dialogs, QString text) { co_await dialogs.open(text); }  // a service
void Other::go() {
  launch(forward(name_));
  launch(Other::show(dialogs_, text_));
}
""",
}


class CoroutineShapes(unittest.TestCase):
    def test_sound_shapes_pass(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("2 files, 0 findings", out)

    def test_each_capturing_lambda_in_a_co_await_is_named(self):
        cases = [
            "  co_await service_.run([this] { refresh(); });",
            "  const int v = co_await withTimeout(load([&](int x) { use(x); }), 10);",
            "  co_await [name]() -> QCoro::Task<> { co_return; }();",
            "  auto answer = co_await dialogs_.open(QStringLiteral(\"X\"),\n      make([=, this](const QVariant& a) mutable { keep(a); }));",
        ]
        for body in cases:
            with self.subTest(body=body):
                code, out = run({"app/shared/x.cpp": "QCoro::Task<> f() {\n" + body + "\n}\n"})
                self.assertEqual(code, 1, out)
                self.assertIn("app/shared/x.cpp:", out)
                self.assertIn("a capturing lambda inside a co_await expression", out)
                self.assertIn("1 findings", out)

    def test_each_launched_coroutine_with_a_reference_parameter_is_named(self):
        cases = [
            ("ControllerTask<> Screen::load(const QString& name) { co_return; }", "launch(load(name_));", "load"),
            ("QCoro::Task<int> Screen::fetch(const Item& item) { co_return 1; }",
             "launch(service_->fetch(item_), [this](int) {});", "fetch"),
            ("QCoro::Task<> Screen::take(QString&& text) { co_return; }", "launch(take(std::move(t)));", "take"),
            ("ControllerTask<> open(int row,\n    const std::function<void()>& done) const {\n  co_await x;\n}",
             "launch(open(1, done_));", "open"),
            ("QCoro::Task<> Util::show(const QList<int>& rows) { co_await x; }", "launch(Util::show(rows_));", "show"),
        ]
        for declaration, call, name in cases:
            with self.subTest(call=call):
                code, out = run({
                    "app/modules/pay/controllers/screen.h": declaration + "\n",
                    "app/modules/pay/controllers/screen.cpp": "void Screen::go() {\n  " + call + "\n}\n",
                })
                self.assertEqual(code, 1, out)
                self.assertIn(f"app/modules/pay/controllers/screen.cpp:2: launch of {name}", out)
                self.assertIn("takes a reference", out)

    def test_a_guard_checked_in_a_controller_task_is_named(self):
        cases = [
            "ControllerTask<> Screen::load() {\n  const LifetimeGuard guard = lifetimeGuard();\n  co_await x;\n  if (!guard) co_return;\n}",
            "ControllerTask<bool> Screen::ask(QString text) {\n  LifetimeGuard alive{this};\n  co_await x;\n  if (ok && alive.alive()) co_return true;\n  co_return false;\n}",
        ]
        for body in cases:
            with self.subTest(body=body):
                code, out = run({"app/modules/pay/controllers/screen.cpp": body + "\n"})
                self.assertEqual(code, 1, out)
                self.assertIn("app/modules/pay/controllers/screen.cpp:4: a lifetime guard checked in the controller task", out)
                self.assertIn("1 findings", out)

    def test_a_guard_that_outlives_the_body_or_of_another_task_type_passes(self):
        code, out = run({"app/modules/pay/controllers/screen.cpp": """
ControllerTask<> Screen::load() {
  struct Busy {
    Screen* owner;
    LifetimeGuard guard;
    ~Busy() { if (guard) owner->setBusy(false); }
  } busy{this, lifetimeGuard()};
  auto done = [guard = lifetimeGuard()] { return guard.alive(); };
  co_await run(std::move(done));
}
ControllerTask<> Screen::connect(std::shared_ptr<Attempt> attempt) {
  const LifetimeGuard guard = lifetimeGuard();  // for the disconnect callback
  request.onDisconnected = [guard, attempt] {
    if (guard && attempt) retry(attempt);
  };
  co_await connecting;
}
QCoro::Task<> Screen::work() {
  const LifetimeGuard guard = lifetimeGuard();
  co_await x;
  if (!guard) co_return;
}
"""})
        self.assertEqual(code, 0, out)

    def test_a_declaration_of_another_module_does_not_count(self):
        code, out = run({
            "app/modules/pay/screen.cpp": "void S::go() { launch(load(1)); }\nQCoro::Task<> S::load(int v) { co_return; }\n",
            "app/modules/pay/screen.h": "QCoro::Task<> load(const int& v);  // a declaration alone does not count\n",
            "app/modules/other/screen.cpp": "QCoro::Task<> T::load(const int& v) { co_return; }\n",
        })
        self.assertEqual(code, 0, out)

    def test_a_coroutine_of_the_same_name_with_other_parameters_does_not_count(self):
        code, out = run({
            "app/modules/pay/screen.cpp": "void S::go() { launch(cameras_->disconnect()); }\n",
            "app/shared/cameras.cpp": "QCoro::Task<> Cameras::disconnect() { co_return; }\n",
            "app/middleware/ble.cpp": "QCoro::Task<> Ble::disconnect(const QString& id) { co_return; }\n",
        })
        self.assertEqual(code, 0, out)
        code, out = run({
            "app/modules/pay/screen.cpp": "void S::go() { launch(ble_->disconnect(id_)); }\n",
            "app/shared/cameras.cpp": "QCoro::Task<> Cameras::disconnect() { co_return; }\n",
            "app/middleware/ble.cpp": "QCoro::Task<> Ble::disconnect(const QString& id) { co_return; }\n",
        })
        self.assertNotEqual(code, 0, out)
        self.assertIn("disconnect", out)


if __name__ == "__main__":
    unittest.main()
