#pragma once
// Faults planned for the next calls to a path, so that a test can make the server slow, failing or
// unreachable for exactly the calls it wants.
#include "simulator/core/json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vantora::sim {

struct Fault {
  enum class Kind {
    Delay,      // the normal answer, held back for `ms` milliseconds
    Status,     // `status` (default 500) with {"message": `message`}
    Drop,       // the connection is closed without any answer
    Malformed,  // `status` (default 200), declared JSON, body not JSON
    NonJson,    // `status` (default 200), a text/plain body
    DropAfter,  // the call is handled (and stored) as usual, then the connection is closed without its answer
    Empty,      // `status` (default 200), declared JSON, a body of no bytes
  };
  Kind kind = Kind::Status;
  // Matches the request path exactly; a pattern ending in "*" matches every path starting with what
  // precedes the "*" ("/kivra/*" matches all shop calls).
  QString path;
  QByteArray method;  // empty: any method
  int count = 1;      // how many matching calls it applies to
  int after = 0;      // how many matching calls pass untouched before it applies
  int ms = 0;         // Delay only
  int status = 0;     // 0: the kind's default
  QString message;    // Status: the message; empty gives the status's reason phrase
  QByteArray body;    // Malformed/NonJson: replaces the default body when not empty

  bool matches(const QByteArray& requestMethod, const QString& requestPath) const;
  // From the control call's JSON: {"path", "kind", "count", "ms", "status", "message", "body", "method"}.
  // None with a reason in `error` when a field is missing or of the wrong kind.
  static std::optional<Fault> fromJson(const Json& json, QString* error);
  Json toJson() const;

  static std::optional<Kind> kindFromName(const QString& name);
  static QString kindName(Kind kind);
};

// Faults in the order added; a call takes the first one that matches and still has calls left.
class FaultPlan {
 public:
  void add(const Fault& fault);
  std::optional<Fault> take(const QByteArray& method, const QString& path);
  void clear() { faults_.clear(); }
  const QList<Fault>& pending() const { return faults_; }

 private:
  QList<Fault> faults_;
};

}  // namespace vantora::sim
