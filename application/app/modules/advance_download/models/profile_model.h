#pragma once
// The shop's profile on the member platform ("/v1/vanto/detail/{id}"). Every field may be absent; the
// waste-bank report reads only the name and the picture.
#include <QList>
#include <QString>

#include <optional>

#include "app/core/json_type.h"

namespace vantora {

struct ProfilePicture {
  std::optional<qint64> id;
  std::optional<QString> uid, name, filename, status, url;
  static ProfilePicture fromJson(const Json& o);
  Json toJson() const;
};

struct ProfileModel {
  std::optional<qint64> id;
  std::optional<QString> email, vantoType, name, firstName, lastName, tel, lineId, address, subDistrict, district,
      province, zipCode;
  std::optional<double> radius;
  std::optional<qint64> maxLocation;
  std::optional<bool> configByVanto;
  std::optional<double> rating;
  std::optional<QString> plateLicense, purpose, postalAddress, status;
  std::optional<qint64> createdAt, updatedAt;
  std::optional<QString> createdBy;
  std::optional<bool> active;
  std::optional<QString> image, idCard;
  QList<ProfilePicture> pictures;
  std::optional<bool> isPrivate;  // "private"

  // Raises JsonFormatError for a body of another shape.
  static ProfileModel fromJson(const Json& body);
  Json toJson() const;
};

}  // namespace vantora
