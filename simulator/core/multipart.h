#pragma once
// The parts of a multipart/form-data body, as the app's uploads send them.
#include "simulator/core/http.h"

#include <QByteArray>

#include <vector>

namespace vantora::sim {

struct FormPart {
  QByteArray name;
  QByteArray fileName;
  QByteArray contentType;  // null when the part has none
  QByteArray bytes;
};

std::vector<FormPart> parseMultipart(const Request& request);
// The file part named "image" (the last one when several), or null.
const FormPart* imagePart(const std::vector<FormPart>& parts);

}  // namespace vantora::sim
