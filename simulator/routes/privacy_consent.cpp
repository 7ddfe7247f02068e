// The privacy notice and its acceptance.
#include "simulator/core/route_table.h"

#include <nlohmann/json.hpp>

namespace vantora::sim::routes {

namespace {

// Written as the platform sends it: line breaks as the two characters backslash and n.
constexpr const char* kNotice =
    "# นโยบายคุ้มครองข้อมูลส่วนบุคคล\\n\\n"
    "ร้านรับซื้อของเก่าที่ใช้ระบบนี้เก็บชื่อ เบอร์โทรศัพท์ และรายการซื้อขายของลูกค้า "
    "เพื่อออกใบเสร็จและบัญชีการรับซื้อเท่านั้น\\n\\n"
    "## ข้อมูลที่เก็บ\\n\\n"
    "- ชื่อและนามสกุลของผู้ขาย\\n- เบอร์โทรศัพท์\\n- รูปถ่ายการชั่งน้ำหนัก\\n\\n"
    "## สิทธิของเจ้าของข้อมูล\\n\\n"
    "เจ้าของข้อมูลขอดู แก้ไข หรือลบข้อมูลของตนได้ที่ร้านทุกเวลา\\\\n"
    "ร้านไม่ส่งต่อข้อมูลให้บุคคลอื่นโดยไม่ได้รับความยินยอม\\n\\n"
    "## การเก็บรักษา\\n\\n"
    "ข้อมูลถูกเก็บไว้ไม่เกินระยะเวลาที่กฎหมายกำหนด แล้วจึงลบทิ้ง\\n\\n"
    "## ติดต่อ\\n\\n"
    "สอบถามเรื่องข้อมูลส่วนบุคคลได้ที่เจ้าของร้าน";

// Answers an array even though there is a single notice. The call is not read, so the reply is the
// same for each caller.
Response notices(const Call&) {
  Json notice = Json::object();
  notice["id"] = 1;
  // The backslash and the n are ordinary characters of the string, so JSON escapes the backslash
  // and a client that parses the reply still holds the two characters, not a line break.
  notice["detail"] = kNotice;
  Json list = Json::array();
  list.push_back(std::move(notice));
  return jsonResponse(200, list);
}

// Accepting twice leaves the same 1 in place. Only a negative result from execute counts as a
// failure.
Response accept(const Call& call) {
  if (call.storage.execute("UPDATE accounts SET is_pdpa = 1 WHERE id = ?", {call.session->accountId}) < 0)
    return messageResponse(500, QStringLiteral("cannot store the consent"));
  return messageResponse(200, QStringLiteral("OK"));
}

}  // namespace

// The notice can be public because its handler never touches the session; accept dereferences
// call.session unchecked, so its route is registered without that option.
void install_privacy_consent(Domain& domain) {
  RouteOptions open;
  open.publicRoute = true;
  domain.routes.get(QStringLiteral("/v1/pd-pa/all/KIVRA"), notices, open);
  domain.routes.put(QStringLiteral("/kivra/users/updatePDPA"), accept);
}

}  // namespace vantora::sim::routes
