#include "support/layout_audit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace vantora::test {

namespace {

constexpr int kPopupSettleLimitMs = 15000;
constexpr qreal kSlack = 1.0;            // rounding of positions and glyph metrics
constexpr qreal kSmallestTextPx = 10.0;  // on screen
constexpr qreal kSmallestTapPx = 32.0;   // portrait windows

// What the walk knows of one visible item.
struct Seen {
  QQuickItem* item = nullptr;
  QRectF clip;             // the scene rectangle its clipping ancestors leave visible
  bool scrolled = false;   // a clipping ancestor scrolls (a Flickable): cut rows are fine
  QQuickItem* layer = nullptr;  // the pop-up or raised item it is drawn on; none: the page
  bool overlapIntended = false;
};

bool isText(const QQuickItem* item) {
  return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}
bool isImage(const QQuickItem* item) { return item->inherits("QQuickImageBase"); }
bool isPopupItem(const QQuickItem* item) { return item->inherits("QQuickPopupItem"); }
bool scrolls(const QQuickItem* item) {
  if (item->inherits("QQuickFlickable")) return true;
  const QQuickItem* parent = item->parentItem();
  return parent && parent->inherits("QQuickFlickable");
}

QString textOf(const QQuickItem* item) { return item->property("text").toString(); }

QString describe(const QQuickItem* item) {
  QString name = item->objectName();
  if (name.isEmpty()) {
    name = QString::fromLatin1(item->metaObject()->className());
    const int cut = name.indexOf(QLatin1String("_QML"));
    if (cut > 0) name = name.left(cut);
    if (name.startsWith(QLatin1String("QQuick"))) name = name.mid(6);
    // A QML type without objectName: say where it sits.
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
      if (!up->objectName().isEmpty()) {
        name += QStringLiteral(" in ") + up->objectName();
        break;
      }
    }
  }
  const QString text = textOf(item).simplified();
  if (!text.isEmpty()) name += QStringLiteral(" \"") + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text) + QLatin1Char('"');
  return name;
}

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The rectangle the text's glyphs take in the item's own coordinates.
QRectF paintedText(const QQuickItem* item) {
  const qreal left = item->property("leftPadding").toReal();
  const qreal top = item->property("topPadding").toReal();
  const qreal availableWidth = item->width() - left - item->property("rightPadding").toReal();
  const qreal availableHeight = item->height() - top - item->property("bottomPadding").toReal();
  const qreal w = item->property("contentWidth").toReal();
  const qreal h = item->property("contentHeight").toReal();
  qreal x = left;
  const int hAlign = item->property("effectiveHorizontalAlignment").isValid()
                         ? item->property("effectiveHorizontalAlignment").toInt()
                         : item->property("horizontalAlignment").toInt();
  if (hAlign & Qt::AlignRight) x = left + availableWidth - w;
  if (hAlign & Qt::AlignHCenter) x = left + (availableWidth - w) / 2;
  qreal y = top;
  const int vAlign = item->property("verticalAlignment").toInt();
  if (vAlign & Qt::AlignBottom) y = top + availableHeight - h;
  if (vAlign & Qt::AlignVCenter) y = top + (availableHeight - h) / 2;
  return QRectF(x, y, w, h);
}

QRectF paintedImage(const QQuickItem* item) {
  const QVariant pw = item->property("paintedWidth");
  const QVariant ph = item->property("paintedHeight");
  if (!pw.isValid() || !ph.isValid()) return QRectF(0, 0, item->width(), item->height());
  const qreal w = std::min(pw.toReal(), item->width());
  const qreal h = std::min(ph.toReal(), item->height());
  return QRectF((item->width() - w) / 2, (item->height() - h) / 2, w, h);
}

bool hasShownContent(const QQuickItem* item) {
  if (isText(item)) return !textOf(item).trimmed().isEmpty();
  if (isImage(item)) return item->property("status").toInt() == 1;  // Image.Ready
  return false;
}

bool marked(const QQuickItem* item) { return !item->property("overlapReason").toString().isEmpty(); }

bool shown(const QQuickItem* item) { return item->isVisible() && item->opacity() > 0.0; }

void walk(QQuickItem* item, Seen context, std::vector<Seen>& out) {
  if (!item || !shown(item)) return;
  Seen here = context;
  here.item = item;
  if (isPopupItem(item) || (item->z() > 0 && item->parentItem())) here.layer = item;
  if (marked(item)) here.overlapIntended = true;
  out.push_back(here);
  Seen below = here;
  if (item->clip()) {
    below.clip = here.clip.intersected(sceneRect(item));
    // Inside a view that scrolls, a clipped piece of a row (a round picture) still scrolls with it.
    below.scrolled = here.scrolled || scrolls(item);
  }
  for (QQuickItem* child : item->childItems()) walk(child, below, out);
}

bool contains(const QRectF& outer, const QRectF& inner) { return outer.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(inner); }

qreal onScreenPixelSize(const QQuickItem* item, const QQuickWindow& window) {
  // The set font, not fontInfo: reading that from C++ warns on the style's internal labels.
  const QFont font = item->property("font").value<QFont>();
  const qreal dpi = window.screen() ? window.screen()->logicalDotsPerInchY() : 96.0;
  const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
  const qreal scale = item->mapRectToScene(QRectF(0, 0, 100, 100)).height() / 100.0;
  return size * scale;
}

bool isTappable(const QQuickItem* item) {
  if (!item->isEnabled()) return false;
  if (item->inherits("QQuickMouseArea") || item->inherits("QQuickAbstractButton")) return true;
  for (const QObject* child : item->children()) {
    if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) return true;
  }
  return false;
}

void addOnce(QStringList& faults, const QString& fault) {
  if (!faults.contains(fault)) faults.append(fault);
}

std::vector<QObject*> popupsOf(QQuickWindow& window) {
  std::vector<QObject*> popups;
  std::set<QObject*> seen;
  auto take = [&](QObject* root) {
    if (!root) return;
    for (QObject* object : root->findChildren<QObject*>()) {
      if (object->inherits("QQuickPopup") && seen.insert(object).second) popups.push_back(object);
    }
  };
  take(&window);
  take(window.contentItem());
  return popups;
}

// A visible pop-up whose enter or exit transition runs: Qt's own flag where the pop-up object is found,
// and in any case its card's opacity and scale, which every transition of the app and the style animates.
std::vector<QString> transitioningPopups(QQuickWindow& window) {
  std::vector<QString> running;
  for (QObject* popup : popupsOf(window)) {
    if (popup->property("visible").toBool() && !popup->property("opened").toBool()) {
      const QString name = popup->objectName().isEmpty() ? QString::fromLatin1(popup->metaObject()->className())
                                                          : popup->objectName();
      running.push_back(QStringLiteral("pop-up %1").arg(name));
    }
  }
  std::vector<Seen> items;
  walk(window.contentItem(), Seen{nullptr, QRectF(0, 0, window.width(), window.height())}, items);
  for (const Seen& s : items) {
    // A finished transition may leave its value a rounding step off 1: that card is not moving.
    if (isPopupItem(s.item) && (s.item->opacity() < 1.0 - 1e-3 || std::abs(s.item->scale() - 1.0) > 1e-3)) {
      running.push_back(QStringLiteral("pop-up card %1 (opacity %2, scale %3)")
                            .arg(describe(s.item))
                            .arg(s.item->opacity(), 0, 'g', 9)
                            .arg(s.item->scale(), 0, 'g', 9));
    }
  }
  return running;
}

}  // namespace

QStringList layoutFaults(QQuickWindow& window) {
  QStringList faults;
  const QRectF windowRect(0, 0, window.width(), window.height());
  const bool portrait = window.height() > window.width();
  std::vector<Seen> items;
  walk(window.contentItem(), Seen{nullptr, windowRect}, items);

  struct PlacedText {
    const Seen* seen;
    QRectF rect;  // scene, the part left visible
  };
  std::vector<PlacedText> texts;

  for (const Seen& s : items) {
    QQuickItem* item = s.item;
    const QString name = describe(item);
    if (hasShownContent(item)) {
      QRectF painted = item->mapRectToScene(isText(item) ? paintedText(item) : paintedImage(item));
      // An item that clips itself (a text field scrolling its text) shows only its own box.
      if (item->clip()) painted = painted.intersected(sceneRect(item));
      const QRectF visible = painted.intersected(s.clip);
      // Rows a list scrolled out of view are not shown; the window's own edge is no scroll edge.
      const bool hidden = visible.isEmpty() && s.scrolled;
      if (!hidden) {
        // Scrolled content is judged by what its view leaves visible: a row cut at the view's edge, which
        // may be the window's, is scrolled into view.
        if (!contains(windowRect, s.scrolled ? visible : painted))
          addOnce(faults, QStringLiteral("%1 lies outside the window").arg(name));
        else if (!s.scrolled && !contains(s.clip, painted))
          addOnce(faults, QStringLiteral("%1 is cut by a clipping ancestor").arg(name));
        if (isText(item) && !visible.isEmpty()) texts.push_back({&s, visible});
      }
      if (isText(item) && !hidden) {
        if (item->inherits("QQuickText")) {
          const bool elides = item->property("elide").toInt() != Qt::ElideNone;
          const bool wraps = item->property("wrapMode").toInt() != 0;
          const QRectF own = paintedText(item);
          const qreal boxWidth =
              item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
          const qreal boxHeight =
              item->height() - item->property("topPadding").toReal() - item->property("bottomPadding").toReal();
          if (!elides && !wraps && (own.width() > boxWidth + kSlack || own.height() > boxHeight + kSlack)) {
            addOnce(faults, QStringLiteral("%1 is clipped: %2 x %3 of text in a %4 x %5 box that neither elides nor wraps")
                                .arg(name)
                                .arg(own.width(), 0, 'f', 1)
                                .arg(own.height(), 0, 'f', 1)
                                .arg(boxWidth, 0, 'f', 1)
                                .arg(boxHeight, 0, 'f', 1));
          }
        }
        const qreal px = onScreenPixelSize(item, window);
        if (px > 0 && px < kSmallestTextPx - 0.01)
          addOnce(faults, QStringLiteral("%1 is drawn at %2 px, below %3 px").arg(name).arg(px, 0, 'f', 1).arg(kSmallestTextPx));
      }
    }

    if ((item->width() <= 0 || item->height() <= 0) && !isPopupItem(item)) {
      for (QQuickItem* child : item->childItems()) {
        if (shown(child) && child->width() > 0 && child->height() > 0 && hasShownContent(child)) {
          addOnce(faults, QStringLiteral("%1 has collapsed to %2 x %3 while %4 has a size")
                              .arg(name)
                              .arg(item->width())
                              .arg(item->height())
                              .arg(describe(child)));
          break;
        }
      }
    }

    if (portrait && isTappable(item) && item->width() > 0 && item->height() > 0) {
      const QRectF r = sceneRect(item);
      if (r.width() < kSmallestTapPx - 0.5 || r.height() < kSmallestTapPx - 0.5)
        addOnce(faults, QStringLiteral("%1 is tappable at %2 x %3 px, below 32 x 32").arg(name).arg(r.width()).arg(r.height()));
    }
  }

  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const PlacedText& a = texts[i];
      const PlacedText& b = texts[j];
      if (a.seen->layer != b.seen->layer) continue;  // one lies on a pop-up or raised layer above the other
      if (a.seen->overlapIntended || b.seen->overlapIntended) continue;
      if (a.seen->item->isAncestorOf(b.seen->item) || b.seen->item->isAncestorOf(a.seen->item)) continue;
      const QRectF common = a.rect.intersected(b.rect);
      if (common.width() > kSlack && common.height() > kSlack) {
        addOnce(faults, QStringLiteral("%1 overlaps %2").arg(describe(a.seen->item), describe(b.seen->item)));
      }
    }
  }

  for (const QString& popup : transitioningPopups(window)) addOnce(faults, popup + QStringLiteral(" is still opening or closing"));
  return faults;
}

bool auditLayout(QQuickWindow& window, const QString& picture) {
  const QStringList faults = layoutFaults(window);
  for (const QString& fault : faults) ADD_FAILURE() << picture.toStdString() << ": " << fault.toStdString();
  return faults.isEmpty();
}

bool popupsSettled(QQuickWindow& window) { return transitioningPopups(window).empty(); }

bool waitForPopupsSettled(QQuickWindow& window) {
  return QTest::qWaitFor([&window] { return popupsSettled(window); }, kPopupSettleLimitMs);
}

}  // namespace vantora::test
