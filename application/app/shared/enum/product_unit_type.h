#pragma once
// The unit of a material. Never parsed by name: getUnitTypeByName maps the material's unit text.
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class ProductUnitType { KG, PIECE, BOX, OTHER, LITRE, UNKNOWN };

inline constexpr std::array<ProductUnitType, 6> kProductUnitTypes = {
    ProductUnitType::KG,    ProductUnitType::PIECE, ProductUnitType::BOX,
    ProductUnitType::OTHER, ProductUnitType::LITRE, ProductUnitType::UNKNOWN};

QString enumName(ProductUnitType value);
// Exact, case-sensitive: "KG", "LITRE" or "LITER", "OTHER", "BOX", "PIECE"; anything else UNKNOWN.
ProductUnitType getUnitTypeByName(QStringView text);
// In the UI language.
QString getShortTextOfUnitType(ProductUnitType unit);
QString getTextOfUnitType(ProductUnitType unit);

}  // namespace vantora
