#pragma once
// One photo of the full-screen viewer: its encoded bytes, else the URL of a photo on the server or the path
// of a local file.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

#include "app/core/json_type.h"

namespace vantora {



struct PhotoFullScreen {
  Q_GADGET

 public:
  std::optional<QString> imageUrl;
  std::optional<QByteArray> bytes;  // wins over imageUrl when not empty

  // A PhotoFullScreen, or the map a view writes ({imageUrl, bytes}); anything else is a photo of nothing.
  static PhotoFullScreen fromVariant(const QVariant& value);
  QVariant toVariant() const { return QVariant::fromValue(*this); }
  // Nothing of a photo is stored: the empty object.
  Json toJson() const;

  // What the page's image loads: the bytes as a data URL, an http(s) URL through the network image's
  // cache, any other text (none counts as "-") as a local file; empty for a file that does not exist.
  QString source() const;

  bool operator==(const PhotoFullScreen&) const = default;
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::PhotoFullScreen)
