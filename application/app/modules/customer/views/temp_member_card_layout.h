#pragma once
// The temporary member card as placed items, 230 units wide: the same picture on screen (dark blue texts),
// in the saved PNG and on the receipt printer (all black).
#include "app/modules/customer_add/models/temp_member_card.h"
#include "app/shared/utils/receipt_items.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantora {

struct TempMemberCardTexts {
  QString storeName;
  QString downloadLink;  // the QR code's data
  QString contactLine;
};

inline constexpr double kTempMemberCardWidth = 230;

// "31/12/2567 23.59": day/month/Buddhist year, 24-hour time with a dot.
QString formatThaiDate(const QDateTime& when);
// Without a card every value reads "-".
ReceiptLayout layoutTempMemberCard(const std::optional<TempMemberCard>& card, const TempMemberCardTexts& texts,
                                   bool forPrint);

}  // namespace vantora
