#pragma once
// The unit of a material. Never parsed by name: getUnitTypeByName maps the material's unit text.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace product_unit_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(ProductUnitType)
enum class ProductUnitType { KG, PIECE, BOX, OTHER, LITRE, UNKNOWN };
Q_ENUM_NS(ProductUnitType)
}  // namespace product_unit_type
using product_unit_type::ProductUnitType;

inline constexpr std::array<ProductUnitType, 6> kProductUnitTypes = {
    ProductUnitType::KG,    ProductUnitType::PIECE, ProductUnitType::BOX,
    ProductUnitType::OTHER, ProductUnitType::LITRE, ProductUnitType::UNKNOWN};

// Exact, case-sensitive: "KG", "LITRE" or "LITER", "OTHER", "BOX", "PIECE"; anything else UNKNOWN.
ProductUnitType getUnitTypeByName(QStringView text);
// In the UI language.
QString getShortTextOfUnitType(ProductUnitType unit);
QString getTextOfUnitType(ProductUnitType unit);

}  // namespace vantora
