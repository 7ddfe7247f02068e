/*
 * Turns weights and connection states into what the weighing panel shows. The QML-facing methods
 * take QVariant values, convert them to optionals and pass them to the static functions, which do
 * the choosing and formatting and hold no state.
 */
#include "app/shared/utils/weighing_util.h"

#include "app/core/number_format.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace vantora {

WeighingUtil& WeighingUtil::instance() {
  static WeighingUtil* util = new WeighingUtil;
  return *util;
}

WeighingUtil* WeighingUtil::create(QQmlEngine*, QJSEngine*) {
  // The engine would otherwise take ownership of the object and could delete the instance that C++
  // code shares.
  QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
  return &instance();
}

QString WeighingUtil::getWeighingValue(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return {};
  // Precision drops as the number grows: 12345.6 reads "12346" and 1234.56 reads "1234.6".
  if (value >= 10000) return QString::number(std::round(value), 'f', 0);
  if (value >= 1000) return QString::number(std::round(value * 10) / 10, 'f', 1);
  return formatNumber(value, NumberPattern::Grouped2);
}

QString WeighingUtil::readoutText(std::optional<double> weight, std::optional<double> fallbackWeight) {
  // Presence decides, not size: a weight of 0 is shown and does not give way to the fallback.
  const std::optional<double> value = weight ? weight : fallbackWeight;
  return getWeighingValue(value ? DigitalWeightScaleUtils::doubleText(*value) : QStringLiteral("0.00"));
}

bool WeighingUtil::showsStatusText(bool isWeightScaleConnected, const std::optional<QString>& connectionStatus) {
  return !isWeightScaleConnected && connectionStatus.has_value();
}

double WeighingUtil::displaySizeFactor(double panelWidth, const QString& readout) {
  const double b = panelWidth > 300 ? 0.0015 : 0.005;
  // Shorter readouts get larger text: six or more characters add nothing, three or fewer add the
  // full 3 steps. For a panel 400 wide and "12.50", c is 1 and the result is 400 * (0.0015 +
  // 0.035) = 14.6.
  const double c = std::clamp<qsizetype>(6 - readout.size(), 0, 3);
  return panelWidth * (b * c + 0.035);
}

QString WeighingUtil::netWeightText(std::optional<double> netWeight) {
  return formatNumber(netWeight.value_or(0.0), NumberPattern::Grouped2);
}

std::optional<QString> WeighingUtil::getConnectionTypeIcon(const QString& type) {
  if (type == u"Serial" || type == u"Usb") return QStringLiteral("qrc:/Vantora/assets/images/usb_icon.svg");
  if (type == u"Bluetooth") return QStringLiteral("qrc:/Vantora/assets/images/bluetooth_connected_icon.svg");
  if (type == u"Ethernet" || type == u"Wifi") return QStringLiteral("qrc:/Vantora/assets/images/wifi_icon.svg");
  return std::nullopt;
}

std::optional<double> optionalNumber(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const int type = value.metaType().id();
  if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong &&
      type != QMetaType::Float && type != QMetaType::UInt && type != QMetaType::ULongLong)
    return std::nullopt;
  return value.toDouble();
}

QString WeighingUtil::readout(const QVariant& weight, const QVariant& fallbackWeight) const {
  return readoutText(optionalNumber(weight), optionalNumber(fallbackWeight));
}

bool WeighingUtil::statusShown(bool isWeightScaleConnected, const QVariant& connectionStatus) const {
  std::optional<QString> status;
  // An empty but non-null string still counts as a status, so it is shown while disconnected.
  if (connectionStatus.isValid() && !connectionStatus.isNull()) status = connectionStatus.toString();
  return showsStatusText(isWeightScaleConnected, status);
}

QString WeighingUtil::netWeight(const QVariant& netWeight) const { return netWeightText(optionalNumber(netWeight)); }

}  // namespace vantora
