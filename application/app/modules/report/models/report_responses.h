#pragma once
// What the server answers to the calls that save a bill, and one page of the bill list by day.
#include "app/middleware/api/api_response.h"
#include "app/modules/report/models/report.h"

#include <QList>

#include <optional>

namespace vantora {

class ReportCreateResponse : public ApiResponse {
 public:
  // statusCode from the answer; message = the body's "message" as text (a number too), else the status
  // text; report from "data" only for status 200 with an object body whose "data" is an object (a bill
  // that does not read raises JsonFormatError). `data` stays empty.
  static ReportCreateResponse fromJson(const HttpAnswer& answer);
  // As above with `fallback` in place of the status text (none: no message without the body's).
  static ReportCreateResponse fromJson(const HttpAnswer& answer, std::optional<QString> fallback);

  std::optional<Report> report;
};

struct ReportSearchResponse {
  struct Day {
    QString date;
    QList<Report> reports;  // in server order
  };
  std::optional<QList<Day>> days;  // none for an empty page

  // The list of days of one page; raises JsonFormatError for an element that is not an object, a missing
  // or non-text "date", a missing or non-list "weighingResponseList", or a bill that does not read.
  static ReportSearchResponse fromJson(const Json& list);
  Json toJson() const;  // an empty object
};

}  // namespace vantora
