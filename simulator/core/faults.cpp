/*
 * Decides which planned fault, if any, applies to a call, and converts faults to and from JSON.
 * fromJson checks a description and fills a Fault, FaultPlan::add queues it, and take looks for a
 * match on each call and counts it down. The queue's order matters: the first matching fault
 * settles the call, even when it lets it pass. Nothing here locks, so sharing a plan between
 * threads needs outside care.
 */
#include "simulator/core/faults.h"

#include <nlohmann/json.hpp>

namespace vantora::sim {

bool Fault::matches(const QByteArray& requestMethod, const QString& requestPath) const {
  if (!method.isEmpty() && method.compare(requestMethod, Qt::CaseInsensitive) != 0) return false;
  if (path.endsWith(QLatin1Char('*'))) return requestPath.startsWith(path.left(path.size() - 1));
  return requestPath == path;
}

std::optional<Fault::Kind> Fault::kindFromName(const QString& name) {
  if (name == QLatin1String("delay")) return Kind::Delay;
  if (name == QLatin1String("status")) return Kind::Status;
  if (name == QLatin1String("drop")) return Kind::Drop;
  if (name == QLatin1String("malformed")) return Kind::Malformed;
  if (name == QLatin1String("nonjson")) return Kind::NonJson;
  if (name == QLatin1String("dropafter")) return Kind::DropAfter;
  if (name == QLatin1String("empty")) return Kind::Empty;
  return std::nullopt;
}

QString Fault::kindName(Kind kind) {
  switch (kind) {
    case Kind::Delay: return QStringLiteral("delay");
    case Kind::Status: return QStringLiteral("status");
    case Kind::Drop: return QStringLiteral("drop");
    case Kind::Malformed: return QStringLiteral("malformed");
    case Kind::NonJson: return QStringLiteral("nonjson");
    case Kind::DropAfter: return QStringLiteral("dropafter");
    case Kind::Empty: return QStringLiteral("empty");
  }
  return {};
}

// Stops at the first problem, so `error` holds one reason; it may be null and is left alone on
// success.
std::optional<Fault> Fault::fromJson(const Json& json, QString* error) {
  auto fail = [&](const char* reason) -> std::optional<Fault> {
    if (error) *error = QString::fromUtf8(reason);
    return std::nullopt;
  };
  if (!json.is_object()) return fail("the fault must be a JSON object");
  Fault fault;
  const auto path = json.find("path");
  // The empty check has to come before the [0] look at the first character.
  if (path == json.end() || !path->is_string() || path->get<std::string>().empty() ||
      path->get<std::string>()[0] != '/')
    return fail("\"path\" must be a text starting with \"/\"");
  fault.path = QString::fromStdString(path->get<std::string>());
  const auto kind = json.find("kind");
  if (kind == json.end() || !kind->is_string()) return fail("\"kind\" must be a text");
  const auto parsedKind = kindFromName(QString::fromStdString(kind->get<std::string>()));
  if (!parsedKind) return fail("\"kind\" must be one of delay, status, drop, malformed, nonjson, dropafter, empty");
  fault.kind = *parsedKind;

  // A missing or null key keeps the field's default and counts as success. Numbers written as 1.0
  // are refused, since JSON parsing makes them floating-point.
  auto readInt = [&](const char* key, int& target, int min, int max) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    // Checked at 64 bits before narrowing: 4294967297 cast straight to int would become 1 and pass
    // as a valid count.
    const auto value = it->get<std::int64_t>();
    if (value < min || value > max) return false;
    target = static_cast<int>(value);
    return true;
  };
  if (!readInt("count", fault.count, 1, 1'000'000)) return fail("\"count\" must be an integer of at least 1");
  if (!readInt("after", fault.after, 0, 1'000'000)) return fail("\"after\" must be an integer of at least 0");
  if (!readInt("ms", fault.ms, 0, 600'000)) return fail("\"ms\" must be an integer from 0 to 600000");
  if (!readInt("status", fault.status, 100, 599)) return fail("\"status\" must be an HTTP status from 100 to 599");
  if (fault.kind == Kind::Delay && !json.contains("ms")) return fail("a delay needs \"ms\"");

  auto readText = [&](const char* key, QByteArray& target) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    target = QByteArray::fromStdString(it->get<std::string>());
    return true;
  };
  QByteArray message;
  if (!readText("message", message)) return fail("\"message\" must be a text");
  fault.message = QString::fromUtf8(message);
  if (!readText("body", fault.body)) return fail("\"body\" must be a text");
  if (!readText("method", fault.method)) return fail("\"method\" must be a text");
  fault.method = fault.method.toUpper();
  return fault;
}

Json Fault::toJson() const {
  Json json = Json::object();
  json["path"] = path.toStdString();
  json["kind"] = kindName(kind).toStdString();
  json["count"] = count;
  if (after > 0) json["after"] = after;
  if (!method.isEmpty()) json["method"] = method.toStdString();
  if (kind == Kind::Delay) json["ms"] = ms;
  // 0 means the kind's default and is left out, because fromJson accepts only 100 to 599 and would
  // refuse it.
  if (status != 0) json["status"] = status;
  if (!message.isEmpty()) json["message"] = message.toStdString();
  if (!body.isEmpty()) json["body"] = body.toStdString();
  return json;
}

void FaultPlan::add(const Fault& fault) {
  // A fault without calls left is dropped here, so each queued fault has a count of at least 1
  // when take reaches it.
  if (fault.count > 0) faults_.append(fault);
}

std::optional<Fault> FaultPlan::take(const QByteArray& method, const QString& path) {
  for (qsizetype i = 0; i < faults_.size(); ++i) {
    if (!faults_[i].matches(method, path)) continue;
    // A waiting fault uses up the call and hides later matches. With after 2 and count 1, the
    // first two matching calls pass (after goes 2, 1, 0), the third gets the fault, and it then
    // leaves the list.
    if (faults_[i].after > 0) {
      --faults_[i].after;
      return std::nullopt;
    }
    // Copied before the countdown, because removeAt destroys the stored fault. The copy's count is
    // set to 1, as it stands for this call alone.
    Fault taken = faults_[i];
    if (--faults_[i].count <= 0) faults_.removeAt(i);
    taken.count = 1;
    return taken;
  }
  return std::nullopt;
}

}  // namespace vantora::sim
