/*
 * Pairs the string keys the camera screens ask for with their texts in the message table. One
 * function gives the whole table as a map for views to index, and the other picks a single text
 * out of that same map, so both draw on one list of keys. Nothing is cached: each call reads the
 * localization service again.
 */
#include "app/modules/camera_add_item/models/camera_texts.h"

#include "service/localization_service.h"

namespace vantora {

// A key added here is at once reachable through cameraText() too. Keys are matched exactly,
// including case, so renaming one silently turns its lookups into the fallback.
QVariantMap cameraTexts() {
  const AppLocalizations& l = LocalizationService::local();
  return {
      {QStringLiteral("listEmpty"), l.txtCameraFormListEmpty()},
      {QStringLiteral("listAdd"), l.txtCameraFormListAdd()},
      {QStringLiteral("addTitle"), l.txtCameraFormAddTitle()},
      {QStringLiteral("editTitle"), l.txtCameraFormEditTitle()},
      {QStringLiteral("name"), l.txtCameraFormName()},
      {QStringLiteral("generator"), l.txtCameraFormGenerator()},
      {QStringLiteral("custom"), l.txtCameraFormCustom()},
      {QStringLiteral("usb"), l.txtCameraFormUsb()},
      {QStringLiteral("url"), l.txtCameraFormUrl()},
      {QStringLiteral("brand"), l.txtCameraFormBrand()},
      {QStringLiteral("brandPrompt"), l.txtCameraFormBrandPrompt()},
      {QStringLiteral("protocol"), l.txtCameraFormProtocol()},
      {QStringLiteral("ip"), l.txtCameraFormIp()},
      {QStringLiteral("username"), l.txtCameraFormUsername()},
      {QStringLiteral("password"), l.txtCameraFormPassword()},
      {QStringLiteral("port"), l.txtCameraFormPort()},
      {QStringLiteral("path"), l.txtCameraFormPath()},
      {QStringLiteral("usbCamera"), l.txtCameraFormUsbCamera()},
      {QStringLiteral("chooseUsb"), l.txtCameraFormChooseUsb()},
      {QStringLiteral("pleaseChooseUsb"), l.txtCameraFormPleaseChooseUsb()},
      {QStringLiteral("noUsb"), l.txtCameraFormNoUsb()},
      {QStringLiteral("test"), l.txtCameraFormTest()},
      {QStringLiteral("delete"), l.txtCameraFormDelete()},
      {QStringLiteral("save"), l.txtCameraFormSave()},
      {QStringLiteral("required"), l.txtCameraFormRequired()},
      {QStringLiteral("searchTitle"), l.txtCameraFormSearchTitle()},
  };
}

QString cameraText(const char* key) {
  const QString k = QString::fromLatin1(key);
  // The second k is the default: "foo" comes back as "foo", while a key whose message is empty
  // still gives the empty text.
  return cameraTexts().value(k, k).toString();
}

}  // namespace vantora
