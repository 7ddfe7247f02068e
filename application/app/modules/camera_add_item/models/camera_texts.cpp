#include "app/modules/camera_add_item/models/camera_texts.h"

namespace vantora {

const QVariantMap& cameraTexts() {
  static const QVariantMap texts{
      {QStringLiteral("listEmpty"), QString::fromUtf8("ไม่มีข้อมูล")},
      {QStringLiteral("listAdd"), QString::fromUtf8("เพิ่มกล้อง")},
      {QStringLiteral("addTitle"), QString::fromUtf8("เพิ่มกล้อง")},
      {QStringLiteral("editTitle"), QString::fromUtf8("แก้ไขกล้อง")},
      {QStringLiteral("name"), QString::fromUtf8("ชื่อ")},
      {QStringLiteral("generator"), QStringLiteral("URL Generator")},
      {QStringLiteral("custom"), QString::fromUtf8("กำหนดเอง")},
      {QStringLiteral("usb"), QStringLiteral("USB")},
      {QStringLiteral("url"), QStringLiteral("URL")},
      {QStringLiteral("brand"), QString::fromUtf8("ยี่ห้อ")},
      {QStringLiteral("brandPrompt"), QString::fromUtf8("เลือกรุ่นกล้อง")},
      {QStringLiteral("protocol"), QStringLiteral("Protocal")},
      {QStringLiteral("ip"), QStringLiteral("ip")},
      {QStringLiteral("username"), QStringLiteral("Username")},
      {QStringLiteral("password"), QStringLiteral("Password")},
      {QStringLiteral("port"), QStringLiteral("Port")},
      {QStringLiteral("path"), QStringLiteral("Path")},
      {QStringLiteral("usbCamera"), QString::fromUtf8("กล้อง USB")},
      {QStringLiteral("chooseUsb"), QString::fromUtf8("เลือกกล้อง USB")},
      {QStringLiteral("pleaseChooseUsb"), QString::fromUtf8("กรุณาเลือกกล้อง USB")},
      {QStringLiteral("noUsb"), QString::fromUtf8("ไม่พบกล้อง USB")},
      {QStringLiteral("test"), QString::fromUtf8("ทดสอบ")},
      {QStringLiteral("delete"), QString::fromUtf8("ลบ")},
      {QStringLiteral("save"), QString::fromUtf8("บันทึก")},
      {QStringLiteral("required"), QString::fromUtf8("กรุณาระบุ")},
      {QStringLiteral("searchTitle"), QString::fromUtf8("ค้นหาอุปกรณ์ IP")},
  };
  return texts;
}

QString cameraText(const char* key) {
  const QString k = QString::fromLatin1(key);
  return cameraTexts().value(k, k).toString();
}

}  // namespace vantora
