/*
 * Every navigation method builds one Call and hands it to record(), which appends it to `calls`
 * and then tells `onCall`. The query methods filter that list by kind and keep the call order, so
 * entry i of routesOf() and of argumentsOf() for one kind belong to the same call.
 */
#include "recording_navigator.h"

namespace vantora::test {

QCoro::Task<QVariant> RecordingNavigator::toNamed(const QString& name, const QVariant& arguments) {
  record({Kind::ToNamed, name, arguments, {}});
  // Looked up after the recording, so an `onCall` handler can still script the result of this very
  // call. The task never suspends and ends at once.
  const auto it = results.find(name);
  co_return it == results.end() ? QVariant() : it->second;
}

void RecordingNavigator::push(const QString& name, const QVariant& arguments) {
  record({Kind::Push, name, arguments, {}});
}

void RecordingNavigator::replace(const QString& name, const QVariant& arguments) {
  record({Kind::Replace, name, arguments, {}});
}

void RecordingNavigator::replaceAll(const QString& name, const QVariant& arguments) {
  record({Kind::ReplaceAll, name, arguments, {}});
}

void RecordingNavigator::back(const QVariant& result) { record({Kind::Back, {}, result, {}}); }

void RecordingNavigator::popUntil(const QStringList& names) { record({Kind::PopUntil, {}, {}, names}); }

void RecordingNavigator::removeUntilAndPush(const QStringList& names, const QString& name, const QVariant& arguments) {
  record({Kind::RemoveUntilAndPush, name, arguments, names});
}

void RecordingNavigator::record(Call call) {
  // Stored first, so the handler already finds the call in `calls`; its reference is good only
  // until the next call is recorded.
  calls.push_back(call);
  if (onCall) onCall(calls.back());
}

bool RecordingNavigator::hasRoute(const QString& name) const { return known.isEmpty() || known.contains(name); }

QStringList RecordingNavigator::routesOf(Kind kind) const {
  QStringList out;
  for (const Call& c : calls)
    if (c.kind == kind) out << c.route;
  return out;
}

std::vector<QVariant> RecordingNavigator::argumentsOf(Kind kind) const {
  std::vector<QVariant> out;
  for (const Call& c : calls)
    if (c.kind == kind) out.push_back(c.arguments);
  return out;
}

int RecordingNavigator::count(Kind kind) const {
  int n = 0;
  for (const Call& c : calls) n += c.kind == kind;
  return n;
}

QStringList RecordingNavigator::untilOf(Kind kind) const {
  QStringList out;
  for (const Call& c : calls)
    if (c.kind == kind) out << c.until.join(QLatin1Char('|'));
  return out;
}

}  // namespace vantora::test
