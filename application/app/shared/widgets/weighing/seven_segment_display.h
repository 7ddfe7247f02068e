#pragma once
// The scale read-out as seven-segment digits, drawn here (no font needed): lit segments in `color`,
// unlit ones not drawn, a transparent background. Digits, '-', '.' and ',' are drawn; any other
// character leaves a blank cell. The digit height is 4 x `sizeFactor`, shrunk to fit the item's height.
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace vantora {

class SevenSegmentDisplay : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(double sizeFactor READ sizeFactor WRITE setSizeFactor NOTIFY sizeFactorChanged)
  // The segments lit for the text, one entry per drawn cell (bits a..g = 0..6, bit 7 = point/comma mark):
  // what the painting draws, readable by tests.
  Q_PROPERTY(QString segmentPattern READ segmentPattern NOTIFY textChanged)

 public:
  explicit SevenSegmentDisplay(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  double sizeFactor() const { return sizeFactor_; }
  void setSizeFactor(double factor);
  QString segmentPattern() const;

  // Bits a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left), g (middle).
  static std::uint8_t segmentsOf(QChar c);

  void paint(QPainter* painter) override;

 signals:
  void textChanged();
  void colorChanged();
  void sizeFactorChanged();

 private:
  void updateImplicitSize();

  QString text_;
  QColor color_ = QColor(0x32, 0x4C, 0x7B);
  double sizeFactor_ = 10;
};

}  // namespace vantora
