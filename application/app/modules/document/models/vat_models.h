#pragma once
// The VAT side's bodies (sale documents, adjustment notes, receipts) and what the platform hands back
// (stored VAT documents, the page of bills they are built from). Readers check JSON types only: a value
// of another type raises JsonFormatError, a missing key never does.
#include "app/core/json_type.h"
#include "app/modules/document/models/expense_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

struct VatItem {
  double amount = 0;
  QString name;
  QString note;
  double price = 0;
  double value = 0;
  double vatRate = 0;
  std::optional<qint64> weighingTransactionItemId;
  Json toJson() const;
  Json toJsonCreate() const;  // the same as toJson
};

// POST "/kivra/vatDocument".
struct DocumentVatRequestModel {
  std::optional<QString> customerAddress;  // never set
  qint64 customerId = -1;  // -1 without bills
  QString customerName;
  std::optional<QString> customerTaxId;  // never set
  QString documentDate;
  QString documentId;
  double totalValueBeforeVat = 0;
  QString type;
  double vatAmount = 0;
  QList<VatItem> vatItem;
  QString vatType;
  double withHoldingTaxAmount = 0;
  double withHoldingTaxPercent = 0;
  Json toJsonCreate() const;
  Json toJson() const;
};

struct VatItemAdj {
  double amount = 0;
  QString note;
  double price = 0;
  double value = 0;
  std::optional<qint64> vatDocumentItemId;
  Json toJson() const;
  Json toJsonCreate() const;  // the same as toJson
};

// POST "/kivra/vatDocument/adj".
struct DocumentVatAdjRequestModel {
  QString documentDate;
  QString documentId;
  double totalValueBeforeVat = 0;
  QString type;  // "CREDIT_NOTE_TAX" or "DEBIT_NOTE_TAX"
  double vatAmount = 0;
  qint64 vatDocumentId = 0;
  QList<VatItemAdj> vatItem;
  Json toJson() const;
  Json toJsonCreate() const;  // the same as toJson
};

// POST "/kivra/vatDocument/receive".
struct DocumentReceiveModel {
  QString documentDate;
  QString receiveId;
  qint64 vatDocumentId = 0;
  // With "createdAt": the local date and time of this call (Clock), fractional seconds, no zone.
  Json toJsonCreate() const;
  Json toJson() const;
};

struct VatDocumentItems {
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<JsonNumber> amount;
  std::optional<JsonNumber> price;
  std::optional<JsonNumber> value;
  std::optional<JsonNumber> vatRate;
  std::optional<QString> note;
  static VatDocumentItems fromJson(const Json& object);
  Json toJson() const;
};

struct DocumentVatHistoryResultModel {
  std::optional<qint64> id;
  std::optional<QString> type;
  std::optional<QString> documentDate;
  std::optional<QString> documentId;
  std::optional<QString> documentRef;
  std::optional<qint64> customerId;
  std::optional<QString> customerName;
  std::optional<QString> vatType;
  std::optional<QString> customerTaxId;
  std::optional<QString> customerAddress;
  std::optional<JsonNumber> itemsVat;
  std::optional<JsonNumber> itemsNoVat;
  std::optional<JsonNumber> totalValueBeforeVat;
  std::optional<JsonNumber> vatAmount;
  std::optional<JsonNumber> correctValue;
  std::optional<JsonNumber> totalAmount;
  std::optional<JsonNumber> withHoldingTaxPercent;
  std::optional<JsonNumber> withHoldingTaxAmount;
  std::optional<JsonNumber> payAmount;
  std::optional<QList<VatDocumentItems>> vatDocumentItems;  // absent stays absent
  std::optional<bool> isReceive;
  std::optional<JsonNumber> valueRefDocument;
  static DocumentVatHistoryResultModel fromJson(const Json& object);
  Json toJson() const;
};

// A line of the opened stored document, with the defaults the history pages use.
struct VatHistoryItem {
  qint64 id = 0;
  QString name;
  double amount = 0;
  double price = 0;
  double value = 0;
  double vatRate = 0;
  QString note;
  static VatHistoryItem from(const VatDocumentItems& line);
  Json toJson() const;
};

// The page of bills: DocumentVatListResultModel and its records.
struct VatListSort {
  std::optional<bool> unsorted, sorted, empty;
  static VatListSort fromJson(const Json& object);
  Json toJson() const;
};

struct VatListPageable {
  std::optional<VatListSort> sort;
  std::optional<qint64> pageNumber, pageSize, offset;
  std::optional<bool> paged, unpaged;
  static VatListPageable fromJson(const Json& object);
  Json toJson() const;
};

struct VatListCustomer {
  std::optional<QString> name;
  std::optional<qint64> id;
  static VatListCustomer fromJson(const Json& object);
  Json toJson() const;
};

struct WeighingItemResponseList {
  std::optional<qint64> id;
  std::optional<qint64> materialId;
  std::optional<QString> materialName;
  std::optional<QString> materialImage;
  std::optional<double> price;  // decimal: an integer literal is refused
  std::optional<QString> deductName;
  double deductVolume = 0;  // any number; absent is 0
  std::optional<double> weighingIn;
  std::optional<double> weighingOut;
  std::optional<QString> weighingInImage;
  std::optional<qint64> weighingInAt;
  std::optional<QString> materialUnit;
  std::optional<QString> inputType;
  std::optional<bool> isActive;
  std::optional<bool> isActiveButton;
  std::optional<double> sumPriceItem;
  std::optional<bool> hasTaxDocument;
  static WeighingItemResponseList fromJson(const Json& object);
  Json toJson() const;
};

struct WeighingResponseList {
  std::optional<qint64> id;
  std::optional<QString> code;
  std::optional<QString> type;
  std::optional<QString> weightType;
  std::optional<QString> carNumber;
  std::optional<qint64> createdAt;
  std::optional<QString> date;
  std::optional<VatListCustomer> customer;
  std::optional<QString> customerDetail;
  std::optional<QString> status;
  std::optional<double> sumPrice;
  std::optional<QString> staff;
  std::optional<QString> comment;
  std::optional<bool> roundOff;
  std::optional<bool> success;
  std::optional<QList<WeighingItemResponseList>> weighingItemResponseList;
  static WeighingResponseList fromJson(const Json& object);
  Json toJson() const;
};

struct VatListContent {
  std::optional<QString> date;
  std::optional<QList<WeighingResponseList>> weighingResponseList;
  static VatListContent fromJson(const Json& object);
  Json toJson() const;
};

struct VatListData {
  std::optional<QList<VatListContent>> content;
  std::optional<VatListPageable> pageable;
  std::optional<qint64> totalElements, totalPages;
  std::optional<bool> last;
  std::optional<VatListSort> sort;
  std::optional<qint64> numberOfElements;
  std::optional<bool> first;
  std::optional<qint64> size, number;
  std::optional<bool> empty;
  static VatListData fromJson(const Json& object);
  Json toJson() const;
};

// A fresh one (both absent) stands for a list not loaded and for a failed request.
struct DocumentVatListResultModel {
  std::optional<VatListData> data;
  std::optional<QString> message;
  static DocumentVatListResultModel fromJson(const Json& object);
  Json toJson() const;
};

}  // namespace vantora
