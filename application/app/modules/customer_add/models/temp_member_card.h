#pragma once
// A temporary member card: a member-app account the shop made for a seller without a phone sign-up. The
// seller claims it later in the member app with its code and reference number. A value, never changed.
#include "app/core/json_type.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vantora {

struct TempMemberCard {
  Q_GADGET
  Q_PROPERTY(qint64 id MEMBER id)
  Q_PROPERTY(QString code MEMBER code)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString refCode MEMBER refCode)
  Q_PROPERTY(qint64 userId MEMBER userId)
  Q_PROPERTY(bool claim MEMBER claim)

 public:
  qint64 id = 0;
  QString code;
  QString name;
  qint64 vantoId = 0;
  qint64 branchId = 0;
  QString refCode;
  qint64 userId = 0;
  bool claim = false;
  QDateTime createdAt;   // local time
  QDateTime updatedAt;
  std::optional<QDateTime> claimDateAt;  // none while unclaimed

  // Every key but "claimDateAt" must be there with its JSON type (the times as integer milliseconds since
  // the epoch); anything else raises JsonFormatError. "claimDateAt" absent or null gives none, 0 the epoch.
  static TempMemberCard fromJson(const Json& json);
  // The same eleven keys in the same order; an absent claim time is null.
  Json toJson() const;
  bool operator==(const TempMemberCard&) const = default;
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::TempMemberCard)
