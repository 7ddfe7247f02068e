#pragma once
// The receipt display choices of this computer (never per user, never sent to the server), one JSON value
// per key of the default container. Defaults live only in the read rules; a missing key is never written
// back. Getters are strict where the stored type matters (see each); displaySettings() reads everything
// for a print and takes a wrongly typed value as its default instead of failing the print.
#include <QCoro/QCoroTask>

namespace vantora {

class KeyValueContainer;

// Everything a receipt reads, at once.
struct BillDisplaySettings {
  bool showStaff = false;
  bool showComment = false;
  bool multipleLines = true;
  bool separateItems = true;
  bool roundedTotal = true;
  bool showReceiverSignature = true;
  bool showWeigherSignature = false;
  bool nameAndLogo = true;
  bool qrTracking = true;
  bool totalWeight = false;
  double billPrintFontScale = 1.0;
  bool showCO2 = false;
  bool showCustomerAddress = true;
  bool showCustomerTax = true;
  bool unitPriceSymbol = true;
  bool fullBillCode = true;
  bool operator==(const BillDisplaySettings&) const = default;
};

class IBillSetttingRepository {
 public:
  virtual ~IBillSetttingRepository() = default;
  virtual bool getShowStaff() const = 0;
  virtual bool getShowComment() const = 0;
  virtual bool getMultipleLines() const = 0;
  virtual bool getSeparateItems() const = 0;
  virtual bool getRoundedTotal() const = 0;
  virtual bool getShowReceiverSignature() const = 0;
  virtual bool getShowWeigherSignature() const = 0;  // JsonTypeError for a stored non-bool
  virtual bool getNameAndLogo() const = 0;
  virtual bool getQrTracking() const = 0;
  virtual bool getTotalWeight() const = 0;  // JsonTypeError for a stored non-bool
  virtual double getBillPrintFontScale() const = 0;
  virtual bool getShowCO2() const = 0;  // JsonTypeError for a stored non-bool
  virtual bool getShowCustomerAddress() const = 0;
  virtual bool getShowCustomerTax() const = 0;
  virtual bool getUnitPriceSymbol() const = 0;
  virtual bool getFullBillCode() const = 0;

  virtual QCoro::Task<> setShowStaff(bool value) = 0;
  virtual QCoro::Task<> setShowComment(bool value) = 0;
  virtual QCoro::Task<> setMultipleLines(bool value) = 0;
  virtual QCoro::Task<> setSeparateItems(bool value) = 0;
  virtual QCoro::Task<> setRoundedTotal(bool value) = 0;
  virtual QCoro::Task<> setShowReceiverSignature(bool value) = 0;
  virtual QCoro::Task<> setShowWeigherSignature(bool value) = 0;
  virtual QCoro::Task<> setNameAndLogo(bool value) = 0;
  virtual QCoro::Task<> setQrTracking(bool value) = 0;
  virtual QCoro::Task<> setTotalWeight(bool value) = 0;
  virtual QCoro::Task<> setBillPrintFontScale(double value) = 0;
  virtual QCoro::Task<> setShowCO2(bool value) = 0;
  virtual QCoro::Task<> setShowCustomerAddress(bool value) = 0;
  virtual QCoro::Task<> setShowCustomerTax(bool value) = 0;
  virtual QCoro::Task<> setUnitPriceSymbol(bool value) = 0;
  virtual QCoro::Task<> setFullBillCode(bool value) = 0;

  // Every setting for a receipt; a getter that would fail gives its default.
  BillDisplaySettings displaySettings() const;
};

class BillSetttingRepository : public IBillSetttingRepository {
 public:
  const char* const showStaffKey = "show_staff";
  const char* const showCommentKey = "show_comment";
  const char* const multipleLinesKey = "multiple_lines";
  const char* const separateItemsKey = "separate_items";
  const char* const roundedTotalKey = "rounded_total";
  const char* const receiverSignatureKey = "receiver_signature";  // legacy, only read
  const char* const showReceiverSignatureKey = "show_receiver_signature";
  const char* const showWeigherSignatureKey = "show_weigher_signature";
  const char* const nameLogoKey = "name_logo";
  const char* const qrTrackingKey = "qr_tracking";
  const char* const totalWeightKey = "total_weight";
  const char* const billPrintFontScaleKey = "bill_print_font_scale";
  const char* const showCO2Key = "show_co2";
  const char* const showCustomerAddressKey = "show_customer_address";
  const char* const showCustomerTaxKey = "show_customer_tax";
  const char* const unitPriceSymbolKey = "unit_price_symbol";
  const char* const fullBillCodeKey = "full_bill_code";

  BillSetttingRepository();
  explicit BillSetttingRepository(KeyValueContainer& container);

  bool getShowStaff() const override;
  bool getShowComment() const override;
  bool getMultipleLines() const override;
  bool getSeparateItems() const override;
  bool getRoundedTotal() const override;
  bool getShowReceiverSignature() const override;
  bool getShowWeigherSignature() const override;
  bool getNameAndLogo() const override;
  bool getQrTracking() const override;
  bool getTotalWeight() const override;
  double getBillPrintFontScale() const override;
  bool getShowCO2() const override;
  bool getShowCustomerAddress() const override;
  bool getShowCustomerTax() const override;
  bool getUnitPriceSymbol() const override;
  bool getFullBillCode() const override;

  QCoro::Task<> setShowStaff(bool value) override;
  QCoro::Task<> setShowComment(bool value) override;
  QCoro::Task<> setMultipleLines(bool value) override;
  QCoro::Task<> setSeparateItems(bool value) override;
  QCoro::Task<> setRoundedTotal(bool value) override;
  QCoro::Task<> setShowReceiverSignature(bool value) override;
  QCoro::Task<> setShowWeigherSignature(bool value) override;
  QCoro::Task<> setNameAndLogo(bool value) override;
  QCoro::Task<> setQrTracking(bool value) override;
  QCoro::Task<> setTotalWeight(bool value) override;
  QCoro::Task<> setBillPrintFontScale(double value) override;
  QCoro::Task<> setShowCO2(bool value) override;
  QCoro::Task<> setShowCustomerAddress(bool value) override;
  QCoro::Task<> setShowCustomerTax(bool value) override;
  QCoro::Task<> setUnitPriceSymbol(bool value) override;
  QCoro::Task<> setFullBillCode(bool value) override;

  // The offline synchronisation's read of "rounded_total" straight from a container: the same rule.
  static bool roundedTotalIn(const KeyValueContainer& container);

 private:
  bool defaultTrue(const char* key) const;    // false only for a stored false
  bool onlyTrue(const char* key) const;       // true only for a stored true
  bool strictBool(const char* key) const;     // the stored bool; absent false; another type throws
  QCoro::Task<> write(const char* key, bool value);

  KeyValueContainer& container_;
};

}  // namespace vantora
