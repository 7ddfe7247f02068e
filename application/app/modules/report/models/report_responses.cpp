/*
 * Reads the answer to a save and a page of the bill list, handing each bill to Report::fromJson. A
 * save answer is read leniently: an unexpected body leaves the fallback message and no bill. A
 * page is read strictly: one bad day or bill raises and the page is dropped.
 */
#include "app/modules/report/models/report_responses.h"

#include "app/modules/report/models/record_json.h"

namespace vantora {

ReportCreateResponse ReportCreateResponse::fromJson(const HttpAnswer& answer) {
  return fromJson(answer, answer.statusText);
}

ReportCreateResponse ReportCreateResponse::fromJson(const HttpAnswer& answer, std::optional<QString> fallback) {
  ReportCreateResponse response;
  response.statusCode = answer.statusCode;
  response.message_ = std::move(fallback);
  // A text body is treated like no body, so the fallback message stands.
  const Json* body = answer.body && !answer.bodyIsText ? answer.body.get() : nullptr;
  if (body && body->is_object()) {
    // Read before the status is looked at, so a refused save also shows the server's message.
    if (const Json* message = bill_json::present(*body, "message")) response.message_ = jsonToQString(*message);
    const Json* data = bill_json::present(*body, "data");
    if (answer.statusCode == 200 && data && data->is_object()) response.report = Report::fromJson(*data);
  }
  return response;
}

ReportSearchResponse ReportSearchResponse::fromJson(const Json& list) {
  if (!list.is_array()) throw JsonFormatError("a page of bills must be a list");
  ReportSearchResponse page;
  if (list.empty()) return page;
  // Created only after the empty check, so a set `days` holds at least one day, though a day may
  // have no bills.
  page.days.emplace();
  for (const Json& element : list) {
    json_read::requireObject(element, "day");
    const Json* date = bill_json::present(element, "date");
    if (!date || !date->is_string()) throw JsonFormatError("\"date\" must be a text");
    const auto bills = element.find("weighingResponseList");
    if (bills == element.end() || !bills->is_array()) throw JsonFormatError("\"weighingResponseList\" must be a list");
    Day day{QString::fromStdString(date->get<std::string>()), {}};
    for (const Json& bill : *bills) day.reports.append(Report::fromJson(bill));
    page.days->append(std::move(day));
  }
  return page;
}

Json ReportSearchResponse::toJson() const { return Json::object(); }

}  // namespace vantora
