#pragma once
// One button of a menu screen: what it opens, how it is drawn, and whether it can open at all.
#include <QMetaType>
#include <QString>

namespace vantora {

struct HomeMenuEntry {
  Q_GADGET
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(bool dimmed MEMBER dimmed)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(bool placeholder MEMBER placeholder)
  Q_PROPERTY(QString labelColor MEMBER labelColor)

 public:
  QString key;    // the route it opens, or an action name
  QString label;
  QString icon;   // the tile's picture (a qrc: SVG of ours), or a short glyph
  bool dimmed = false;     // drawn faded; the tap still answers as the entry says
  bool available = true;   // false: its screen is not in this build; a tap shows the standard notice
  bool placeholder = false;  // an empty place in the grid
  QString labelColor;      // empty: the theme colour

  bool operator==(const HomeMenuEntry&) const = default;
};

// The columns of a grid of tiles in a window `windowWidth` logical pixels wide: the landscape layout's
// count only where the window is wide (a 360 px portrait window keeps the portrait count whatever the
// stored layout says).
inline int tileGridColumns(bool landscapeLayout, int landscapeColumns, int portraitColumns, double windowWidth) {
  constexpr double kWideAbove = 600;
  return landscapeLayout && windowWidth > kWideAbove ? landscapeColumns : portraitColumns;
}

}  // namespace vantora
