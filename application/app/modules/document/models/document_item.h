#pragma once
// The line and the fixed-asset line of the document form. Plain values: a line is changed by replacing
// it with a copy made by copyWith; nothing here rounds.
#include "app/core/json_type.h"

#include <QString>

#include <optional>

namespace vantora {

struct Asset {
  std::optional<QString> name;
  std::optional<QString> picture;      // URL of the uploaded photo
  std::optional<QString> picturePath;  // the same URL, kept beside it
  std::optional<QString> purchaseDate;  // "yyyy-MM-dd", filled only in the create body
  std::optional<double> purchaseValue;
  std::optional<double> salvageValue;
  std::optional<qint64> usefulLife;  // years

  struct Changes {
    std::optional<QString> name{};
    std::optional<QString> picture{};  // sets picture and picturePath both
    std::optional<double> purchaseValue{};
    std::optional<double> salvageValue{};
    std::optional<qint64> usefulLife{};
  };
  Asset copyWith(const Changes& changes) const;

  // "name", "picture", "picturePath", "purchaseDate", "purchaseValue", "salvageValue", "usefulLife".
  Json toJson() const;
  // The create body's form: the same without "picturePath".
  Json toJsonCreate() const;
};

struct DocumentItem {
  std::optional<qint64> id;
  QString name;
  double quantity = 0;
  double unitPrice = 0;
  double total = 0;
  double vat = 0;  // percent: 7 or 0
  std::optional<QString> expenseType;
  std::optional<qint64> expenseTypeId;
  std::optional<QString> expenseCategory;
  std::optional<qint64> expenseProductId;
  std::optional<qint64> weighingTransactionItemId;
  std::optional<QString> description;
  bool isAsset = false;
  std::optional<Asset> asset;

  struct Calculated {
    std::optional<QString> description{};
    std::optional<QString> expenseCategory{};
    std::optional<QString> expenseType{};
    std::optional<qint64> expenseTypeId{};
    bool isAsset = false;
    QString name{};
    double quantity = 0;
    double unitPrice = 0;
    double vat = 0;
    std::optional<qint64> expenseProductId{};
    std::optional<qint64> id{};
    std::optional<qint64> weighingTransactionItemId{};
  };
  // total = quantity × unitPrice, unrounded.
  static DocumentItem calculate(const Calculated& fields);

  struct Changes {
    std::optional<Asset> asset{};
    std::optional<QString> description{};
    std::optional<QString> expenseCategory{};
    std::optional<qint64> expenseProductId{};
    std::optional<QString> expenseType{};
    std::optional<qint64> expenseTypeId{};
    std::optional<bool> isAsset{};
    std::optional<QString> name{};
    std::optional<double> quantity{};
    std::optional<double> total{};
    std::optional<double> unitPrice{};
    std::optional<double> vat{};
  };
  // id and weighingTransactionItemId are kept; total is never recomputed.
  DocumentItem copyWith(const Changes& changes) const;
};

}  // namespace vantora
