#pragma once
// The four spreadsheets of the report downloads, each written cell by cell into a file at `path`
// through XlsxWriter. Every cell is text; numbers are formatted with the money rounding first. The rows
// are read where they lie (a view, never a copy). False with the reason when the file could not be made.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <span>

#include "app/modules/advance_download/models/customer_item.h"
#include "app/modules/advance_download/models/inventory_model.h"
#include "app/modules/advance_download/models/payment_report_model.h"
#include "app/modules/advance_download/models/transaction_model.h"

namespace vantora {

using WeighingRows = std::span<const WeighingReportResponseList>;

namespace report_sheets {
// Sum of "amount" and of "netWeight" over the rows of that type ("BUY" or "SELL").
double totalPrice(WeighingRows rows, const QString& type);
double sumWeighingIn(WeighingRows rows, const QString& type);
// The rows' branch names without repeats in first-seen order, joined by ", "; rows without one skipped.
QString convertBranchAllName(WeighingRows rows);
// Column E's label of a weigh type name; "-" for none or a name of no weigh type.
QString weighTypeLabel(const std::optional<QString>& weightType);
// Column D of the payments.
QString paymentTypeLabel(std::optional<qint64> paymentTypeId);
// "05/01/2568 14:03".
QString formatThaiDateTime(const QDateTime& date);
// The payment sheet's name: the title cut to the 31 characters a sheet name may hold.
QString sheetName(const QString& title);
}  // namespace report_sheets

// B1 of the weighing sheet reads `rangeText` ("5/01/2568 00:00 - 6/01/2568 00:00").
bool writeWeighingWorkbook(const QString& path, WeighingRows rows, const QString& rangeText, QString* error);
bool writePaymentWorkbook(const QString& path, std::span<const PaymentReportModel> rows, const QString& title,
                          QString* error);
// The totals come from `stock` (none: 0.00).
bool writeInventoryWorkbook(const QString& path, const InventoryResponse* stock, std::span<const InventoryProduct> products,
                            const QString& dateText, QString* error);
bool writeCustomerWorkbook(const QString& path, std::span<const CustomerItem> customers, const QString& dateText,
                           QString* error);

}  // namespace vantora
