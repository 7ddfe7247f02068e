#pragma once
// The colours of a material tile: the index of the material's category picks one of ten gradients.
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// What the tile needs of one material category.
struct TileCategory {
  QString categoryId;
  QList<QString> materialIds;
};

struct TileGradient {
  QColor top;
  QColor bottom;
};

class ProductTileColors {
 public:
  // The index of the category with this id; failing that, of the first category that holds the material.
  static std::optional<int> categoryIndex(const QList<TileCategory>& categories,
                                          const std::optional<QString>& categoryId,
                                          const std::optional<QString>& materialId);
  // The gradient of index mod 10; the neutral grey one without an index.
  static TileGradient gradient(std::optional<int> index);
  // The shown name: trimmed, "-" when missing or blank.
  static QString displayName(const std::optional<QString>& name);
};

}  // namespace vantora
