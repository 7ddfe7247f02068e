#pragma once
// How many receipts a print produces; the printer settings store the wire name.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace bill_count_print_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(BillCountPrintType)
enum class BillCountPrintType { NO_COPY, PLUS_COPY };
Q_ENUM_NS(BillCountPrintType)
}  // namespace bill_count_print_type
using bill_count_print_type::BillCountPrintType;

inline constexpr std::array<BillCountPrintType, 2> kBillCountPrintTypes = {BillCountPrintType::NO_COPY,
                                                                           BillCountPrintType::PLUS_COPY};

QString displayText(BillCountPrintType value);  // Thai in every language

}  // namespace vantora
