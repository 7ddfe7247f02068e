#pragma once
// What the weighing camera box and the extra-camera strip show, as rules the tests read in tables: the
// preview chosen (first match wins), the device preview's stage, the saved-photo layer, the RTSP overlay
// and the status dot of an extra camera. `CameraBoxRules` is their face towards QML.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class CameraBoxRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // "uvc", "device" (the live device preview), "prompt" ("เชื่อมต่อกล้อง") or "rtsp".
  Q_INVOKABLE static QString previewKind(bool isUvcCamera, bool isDeviceCamera, bool connectionStateTool,
                                         bool hasRtspPlayer);
  // "spinner" until the start finished, "permission" (the grey prompt) without a controller, "spinner"
  // while the controller shows no preview, else "preview".
  Q_INVOKABLE static QString deviceStage(bool initialized, bool hasController, bool hasPreview);
  // "spinner" while connecting, "prompt" while not connected, else "none".
  Q_INVOKABLE static QString rtspOverlay(bool isConnecting, bool isCameraConnected);
  // A saved photo is a non-empty text other than "null".
  Q_INVOKABLE static bool hasSavedPhoto(const QVariant& savedImage);
  // "photo", "noPhoto" (the no-photography icon, editing only) or "none".
  Q_INVOKABLE static QString savedLayer(bool isEditingSavedItem, const QVariant& savedImage);
  // While it holds, the reconnect button is hidden.
  Q_INVOKABLE static bool showsSavedImage(bool isEditingSavedItem, const QVariant& savedImage);
  // An extra camera's status dot: ready green, connecting and arming amber, failed red, parked grey.
  Q_INVOKABLE static QColor statusDotColor(int status);
};

}  // namespace vantora
