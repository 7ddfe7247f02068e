#pragma once
// What the scale status boxes show, computed here so that the boxes only bind: the read-out text, the
// size of the seven-segment digits, the net-weight line and the icon of a connection type.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vantora {

class WeighingUtil : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static WeighingUtil& instance();
  static WeighingUtil* create(QQmlEngine*, QJSEngine*);

  // The text of a weight on the display: 10000 and more without decimals, 1000 and more with one,
  // anything else as "#,##0.00"; empty when the text is no number.
  static QString getWeighingValue(const QString& text);
  // `weight`, else `fallbackWeight` (only when weight is none), else "0.00", through getWeighingValue.
  static QString readoutText(std::optional<double> weight, std::optional<double> fallbackWeight);
  // The status text replaces the read-out only while the scale is not connected.
  static bool showsStatusText(bool isWeightScaleConnected, const std::optional<QString>& connectionStatus);
  // The digits' size factor for a panel of `panelWidth` showing `readout`: shorter read-outs draw larger.
  static double displaySizeFactor(double panelWidth, const QString& readout);
  // "#,##0.00" of the net weight (none reads as 0).
  static QString netWeightText(std::optional<double> netWeight);
  // "Serial"/"Usb": the USB icon, "Bluetooth": the Bluetooth icon, "Ethernet"/"Wifi": the Wi-Fi icon (as
  // the picture's URL); any other text (case counts): none.
  static std::optional<QString> getConnectionTypeIcon(const QString& type);

  // The same for QML, where a null or undefined value stands for none.
  Q_INVOKABLE QString weighingValue(const QString& text) const { return getWeighingValue(text); }
  Q_INVOKABLE QString readout(const QVariant& weight, const QVariant& fallbackWeight) const;
  Q_INVOKABLE bool statusShown(bool isWeightScaleConnected, const QVariant& connectionStatus) const;
  Q_INVOKABLE double sizeFactor(double panelWidth, const QString& readout) const {
    return displaySizeFactor(panelWidth, readout);
  }
  Q_INVOKABLE QString netWeight(const QVariant& netWeight) const;
  Q_INVOKABLE QString connectionTypeIcon(const QString& type) const {
    return getConnectionTypeIcon(type).value_or(QString());
  }

 private:
  WeighingUtil() = default;
};

// A number of a QML value: none for null, undefined or anything that is no number.
std::optional<double> optionalNumber(const QVariant& value);

}  // namespace vantora
