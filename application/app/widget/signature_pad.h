#pragma once
// The signature pad: `SignatureDrawing` keeps the strokes (lists of points in the pad's coordinates) and
// renders them, on screen and into the exported PNG, with the same smoothed path (quadratic curves through
// the midpoints) and pen: black, width 10, butt caps, mitred joins; the export has a white background.
// `SignaturePad` is the QML item that draws a drawing and feeds it the pointer's strokes.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace vantora {

class SignatureDrawing : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the controller of the screen that signs")
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
  Q_PROPERTY(int strokeCount READ strokeCount NOTIFY changed)

 public:
  static constexpr double kPenWidth = 10.0;

  using Stroke = std::vector<QPointF>;

  explicit SignatureDrawing(QObject* parent = nullptr);

  bool isEmpty() const { return strokes_.empty(); }
  int strokeCount() const { return static_cast<int>(strokes_.size()); }
  const std::vector<Stroke>& strokes() const { return strokes_; }

  // The pointer went down, moved, and went up (points in the pad's coordinates).
  void beginStroke(QPointF at);
  void extendStroke(QPointF to);
  void endStroke();
  void clear();

  // The pad's size: what the export covers.
  void setCanvasSize(QSizeF size) { canvas_ = size; }
  QSizeF canvasSize() const { return canvas_; }

  void paint(QPainter& painter) const;
  // The drawing on white at the canvas size (times `scale`); a null image when empty or without a size.
  QImage toImage(double scale = 1.0) const;
  // toImage() as PNG bytes; empty when there is nothing to export.
  QByteArray toPngBytes(double scale = 1.0) const;

 signals:
  void changed();

 private:
  std::vector<Stroke> strokes_;
  bool drawing_ = false;
  QSizeF canvas_;
};

class SignaturePad : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vantora::SignatureDrawing* drawing READ drawing WRITE setDrawing NOTIFY drawingChanged)

 public:
  explicit SignaturePad(QQuickItem* parent = nullptr);

  SignatureDrawing* drawing() const { return drawing_; }
  void setDrawing(SignatureDrawing* drawing);

  void paint(QPainter* painter) override;

 signals:
  void drawingChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void touchEvent(QTouchEvent* event) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QPointF clamped(QPointF p) const;

  QPointer<SignatureDrawing> drawing_;
  QMetaObject::Connection connection_;
};

}  // namespace vantora
