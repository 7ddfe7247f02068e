#pragma once
// How many receipts a print produces; the printer settings store the wire name.
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class BillCountPrintType { NO_COPY, PLUS_COPY };

inline constexpr std::array<BillCountPrintType, 2> kBillCountPrintTypes = {BillCountPrintType::NO_COPY,
                                                                           BillCountPrintType::PLUS_COPY};

QString enumName(BillCountPrintType value);
QString displayText(BillCountPrintType value);  // Thai in every language

}  // namespace vantora
