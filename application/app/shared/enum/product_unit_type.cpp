/*
 * Maps a material's unit text to a unit and a unit to its short or full label. The labels come
 * from the current localizations at each call, so texts fetched earlier do not follow a language
 * change.
 */
#include "app/shared/enum/product_unit_type.h"

#include "l10n/current_language.h"

namespace vantora {

ProductUnitType getUnitTypeByName(QStringView text) {
  if (text == u"KG") return ProductUnitType::KG;
  // Both spellings give the same unit, so the original spelling cannot be recovered from the
  // value.
  if (text == u"LITRE" || text == u"LITER") return ProductUnitType::LITRE;
  if (text == u"OTHER") return ProductUnitType::OTHER;
  if (text == u"BOX") return ProductUnitType::BOX;
  if (text == u"PIECE") return ProductUnitType::PIECE;
  // Lower case lands here too: "kg" is UNKNOWN and is then labelled with the general unit text.
  return ProductUnitType::UNKNOWN;
}

QString getShortTextOfUnitType(ProductUnitType unit) {
  const AppLocalizations& l = currentLocalizations();
  switch (unit) {
    case ProductUnitType::KG: return l.txtUnitShortKg();
    case ProductUnitType::PIECE: return l.txtUnitShortPiece();
    // Boxes and litres have no separate short form; both functions return the same text for them.
    case ProductUnitType::BOX: return l.txtUnitBox();
    case ProductUnitType::LITRE: return l.txtUnitLitre();
    case ProductUnitType::OTHER:
    case ProductUnitType::UNKNOWN: return l.txtUnitUnit();
  }
  return {};
}

QString getTextOfUnitType(ProductUnitType unit) {
  const AppLocalizations& l = currentLocalizations();
  switch (unit) {
    case ProductUnitType::KG: return l.txtUnitKilograms();
    case ProductUnitType::BOX: return l.txtUnitBox();
    case ProductUnitType::LITRE: return l.txtUnitLitre();
    case ProductUnitType::PIECE:  // the full text of a piece is the unit text
    case ProductUnitType::OTHER:
    case ProductUnitType::UNKNOWN: return l.txtUnitUnit();
  }
  return {};
}

}  // namespace vantora
