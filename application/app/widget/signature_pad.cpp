/*
 * Records pointer strokes and renders them as a signature, on screen and as an image. SignaturePad
 * clamps mouse or touch positions to its bounds and passes them to SignatureDrawing as begin,
 * extend and end calls. Each change to the strokes emits changed(), which makes the pad repaint
 * through the same paint() that the export uses. The pad also reports its size to the drawing, and
 * without that size there is no export.
 */
#include "app/widget/signature_pad.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <cmath>

namespace vantora {

namespace {

// A stroke as a smooth path: straight to the first midpoint, then quadratic curves whose control points
// are the sampled points and whose ends are the midpoints between them, so that corners of the pointer's
// sampling are rounded off.
QPainterPath strokePath(const SignatureDrawing::Stroke& points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points.front());
  if (points.size() == 1) return path;
  if (points.size() == 2) {
    path.lineTo(points[1]);
    return path;
  }
  // Points (0,0), (10,0), (10,10) give a line to (5,0), a curve with control point (10,0) ending
  // at (10,5), and a line to (10,10). Neighbouring curves meet at a midpoint with the same
  // direction, so the joins show no corner.
  path.lineTo((points[0] + points[1]) / 2.0);
  for (size_t i = 1; i + 1 < points.size(); ++i) path.quadTo(points[i], (points[i] + points[i + 1]) / 2.0);
  path.lineTo(points.back());
  return path;
}

QPen signaturePen() {
  return QPen(Qt::black, SignatureDrawing::kPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

}  // namespace

SignatureDrawing::SignatureDrawing(QObject* parent) : QObject(parent) {}

void SignatureDrawing::beginStroke(QPointF at) {
  strokes_.push_back({at});
  drawing_ = true;
  emit changed();
}

void SignatureDrawing::extendStroke(QPointF to) {
  // Moves count only between beginStroke() and endStroke(). After a clear() in mid-stroke the rest
  // of that gesture leaves no mark.
  if (!drawing_ || strokes_.empty()) return;
  Stroke& stroke = strokes_.back();
  // Samples closer than a pixel add nothing to the line.
  if (!stroke.empty() && std::hypot(to.x() - stroke.back().x(), to.y() - stroke.back().y()) < 1.0) return;
  // The distance is taken from the last point kept, so slow movement is not lost: samples 0.4, 0.8
  // and 1.2 away from it drop two and keep the third.
  stroke.push_back(to);
  emit changed();
}

void SignatureDrawing::endStroke() { drawing_ = false; }

void SignatureDrawing::clear() {
  drawing_ = false;
  if (strokes_.empty()) return;
  strokes_.clear();
  emit changed();
}

void SignatureDrawing::paint(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPen pen = signaturePen();
  for (const Stroke& stroke : strokes_) {
    if (stroke.size() == 1) {
      // A tap leaves a dot of the pen's width (a butt-capped line of no length draws nothing).
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::black);
      // The arguments are radii, so half the pen width gives a dot 10 across.
      painter.drawEllipse(stroke.front(), kPenWidth / 2, kPenWidth / 2);
      continue;
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokePath(stroke));
  }
}

QImage SignatureDrawing::toImage(double scale) const {
  if (strokes_.empty() || canvas_.isEmpty() || scale <= 0) return {};
  // A 400x150 canvas at scale 2 gives 800x300 pixels; a tiny scale still gives at least 1x1.
  const QSize size(qMax(1, qRound(canvas_.width() * scale)), qMax(1, qRound(canvas_.height() * scale)));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Scaling the painter enlarges points and pen alike: at scale 2 the 10-wide line covers 20
  // pixels.
  painter.scale(scale, scale);
  paint(painter);
  // The painter must let go of the image before the image is returned.
  painter.end();
  return image;
}

QByteArray SignatureDrawing::toPngBytes(double scale) const {
  const QImage image = toImage(scale);
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

SignaturePad::SignaturePad(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
  setAntialiasing(true);
  setFillColor(Qt::white);
}

void SignaturePad::setDrawing(SignatureDrawing* drawing) {
  if (drawing_ == drawing) return;
  disconnect(connection_);
  drawing_ = drawing;
  if (drawing_) {
    connection_ = connect(drawing_, &SignatureDrawing::changed, this, [this] { update(); });
    // geometryChange() reports only later resizes, so a drawing attached to a pad that already has
    // its size must be told here.
    drawing_->setCanvasSize(size());
  }
  emit drawingChanged();
  update();
}

void SignaturePad::paint(QPainter* painter) {
  if (drawing_) drawing_->paint(*painter);
}

QPointF SignaturePad::clamped(QPointF p) const {
  // A drag that leaves the pad runs along its edge: in a 300x150 pad, (-5, 30) becomes (0, 30).
  return {qBound(0.0, p.x(), width()), qBound(0.0, p.y(), height())};
}

void SignaturePad::mousePressEvent(QMouseEvent* event) {
  // An ignored press goes on to the items beneath.
  if (!drawing_) return event->ignore();
  drawing_->beginStroke(clamped(event->position()));
  event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* event) {
  if (drawing_) drawing_->extendStroke(clamped(event->position()));
  event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* event) {
  if (drawing_) {
    // The lift position is added first, since endStroke() makes later extensions do nothing.
    drawing_->extendStroke(clamped(event->position()));
    drawing_->endStroke();
  }
  event->accept();
}

void SignaturePad::touchEvent(QTouchEvent* event) {
  if (!drawing_ || event->points().isEmpty()) return event->ignore();
  // One finger signs; further fingers are ignored.
  const QEventPoint& point = event->points().front();
  switch (point.state()) {
    case QEventPoint::Pressed:
      drawing_->beginStroke(clamped(point.position()));
      break;
    case QEventPoint::Updated:
      drawing_->extendStroke(clamped(point.position()));
      break;
    case QEventPoint::Released:
      drawing_->extendStroke(clamped(point.position()));
      drawing_->endStroke();
      break;
    default:
      break;
  }
  event->accept();
}

void SignaturePad::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (drawing_) drawing_->setCanvasSize(newGeometry.size());
}

}  // namespace vantora
