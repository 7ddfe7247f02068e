/*
 * Turns a material's category into tile colours in two steps: the category's position in the list
 * is looked up first, and that position then selects a gradient. Reordering the categories
 * therefore recolours the tiles.
 */
#include "app/widget/product_tile_colors.h"

#include <array>

namespace vantora {

std::optional<int> ProductTileColors::categoryIndex(const QList<TileCategory>& categories,
                                                    const std::optional<QString>& categoryId,
                                                    const std::optional<QString>& materialId) {
  // An id that matches no category does not end the search; the material lookup below still runs.
  if (categoryId) {
    for (int i = 0; i < categories.size(); ++i) {
      if (categories[i].categoryId == *categoryId) return i;
    }
  }
  if (materialId) {
    for (int i = 0; i < categories.size(); ++i) {
      if (categories[i].materialIds.contains(*materialId)) return i;
    }
  }
  return std::nullopt;
}

TileGradient ProductTileColors::gradient(std::optional<int> index) {
  static const std::array<std::pair<QRgb, QRgb>, 10> pairs = {{
      {0xFFE8F5E9, 0xFFA5D6A7}, {0xFFFFEBEE, 0xFFEF9A9A}, {0xFFE1F5FE, 0xFF81D4FA}, {0xFFF3E5F5, 0xFFCE93D8},
      {0xFFFFF3E0, 0xFFFFCC80}, {0xFFE0F2F1, 0xFF80CBC4}, {0xFFFCE4EC, 0xFFF48FB1}, {0xFFFFF8E1, 0xFFFFE082},
      {0xFFEFEBE9, 0xFFBCAAA4}, {0xFFE8EAF6, 0xFF9FA8DA},
  }};
  if (!index || *index < 0) return {QColor::fromRgba(0xFFFAFAFA), QColor::fromRgba(0xFFE0E0E0)};
  // Index 12 gives 12 % 10 = 2, the third pair. Negative indexes have returned above, because %
  // would keep their sign and the cast would turn them into a huge subscript.
  const auto& pair = pairs[static_cast<std::size_t>(*index % 10)];
  return {QColor::fromRgba(pair.first), QColor::fromRgba(pair.second)};
}

QString ProductTileColors::displayName(const std::optional<QString>& name) {
  const QString trimmed = name.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

}  // namespace vantora
