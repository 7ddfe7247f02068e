#pragma once
// The bill summary after a bill is submitted and paid (also the vehicle ticket): reads the route's
// arguments, the receipt display settings and the shop's receipt texts and copy mode, joins the bill's
// lines by material, prepares the tracking QR text, prints through the status dialog (or automatically),
// saves the receipt as a PNG in Downloads and takes the cashier back to the page of the next bill.
// Merged bills keep their texts, lines and QR texts per bill id (−1 for a bill without one).
#include "app/core/controller_task.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing_summary/controllers/summary_arguments.h"
#include "app/modules/weighing_summary/controllers/summary_services.h"
#include "app/modules/weighing_summary/views/receipt_form.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariantList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class Completion;

class ClockTimer;
class WeighingDetailController;

class WeighingSummaryController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")

  Q_PROPERTY(bool isContinuous READ isContinuous NOTIFY argumentsChanged)
  Q_PROPERTY(bool autoPrint READ autoPrint NOTIFY autoPrintChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY argumentsChanged)
  Q_PROPERTY(QString car READ car NOTIFY argumentsChanged)
  Q_PROPERTY(double weighingIn READ weighingIn NOTIFY argumentsChanged)
  Q_PROPERTY(double weighingCar READ weighingCar NOTIFY argumentsChanged)
  Q_PROPERTY(double weighingOut READ weighingOut NOTIFY argumentsChanged)
  Q_PROPERTY(QDateTime timestamp READ timestamp NOTIFY argumentsChanged)
  Q_PROPERTY(QString kestrelPayVoucherCode READ kestrelPayVoucherCodeText NOTIFY voucherChanged)
  Q_PROPERTY(bool isMergingBillModeEnabled READ isMergingBillModeEnabled NOTIFY argumentsChanged)
  Q_PROPERTY(QString mergingBillPrintingMode READ mergingBillPrintingMode NOTIFY argumentsChanged)
  Q_PROPERTY(bool isMergingBillPrintingModeFull READ isMergingBillPrintingModeFull NOTIFY argumentsChanged)
  Q_PROPERTY(bool isMergingBillPrintingModeMerged READ isMergingBillPrintingModeMerged NOTIFY argumentsChanged)
  Q_PROPERTY(bool mergedPrintWithoutPayment READ mergedPrintWithoutPayment NOTIFY argumentsChanged)
  Q_PROPERTY(double billPrintFontScale READ billPrintFontScale WRITE setBillPrintFontScale NOTIFY settingsChanged)
  Q_PROPERTY(bool totalWeight READ totalWeight NOTIFY settingsChanged)
  Q_PROPERTY(QString qrcodePattern READ qrcodePattern NOTIFY receiptChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY busyChanged)
  Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY busyChanged)
  Q_PROPERTY(bool isPrintCompleted READ isPrintCompleted NOTIFY busyChanged)
  // The print status dialog, as the dialog shows it.
  Q_PROPERTY(bool statusDialogOpen READ statusDialogOpen NOTIFY printDialogChanged)
  Q_PROPERTY(QString printStatusText READ printStatusText NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusFailed READ printStatusFailed NOTIFY printDialogChanged)
  Q_PROPERTY(bool printStatusBusy READ printStatusBusy NOTIFY printDialogChanged)
  Q_PROPERTY(QString currentPrinterName READ currentPrinterName NOTIFY printDialogChanged)
  // The message card.
  Q_PROPERTY(bool snackVisible READ snackVisible NOTIFY snackChanged)
  Q_PROPERTY(QString snackTitle READ snackTitle NOTIFY snackChanged)
  Q_PROPERTY(QString snackMessage READ snackMessage NOTIFY snackChanged)
  Q_PROPERTY(QColor snackColor READ snackColor NOTIFY snackChanged)

 public:
  static constexpr qint64 kAutoPrintWaitMs = 3000;
  static constexpr qint64 kSuccessCloseMs = 1300;
  static constexpr qint64 kAutoSaveWaitMs = 1000;
  static constexpr qint64 kSnackAfterSaveMs = 50;
  static constexpr qint64 kSnackLifeMs = 4000;
  static constexpr double kImageSaveRatio = 3.0;
  // How long a capture or a print waits for the branch's logo picture that is still loading.
  static constexpr qint64 kLogoWaitMs = 5000;
  static constexpr qint64 kNoBillId = -1;

  explicit WeighingSummaryController(WeighingSummaryServices services, QObject* parent = nullptr);
  ~WeighingSummaryController() override;

  // The route arguments onInit reads, when they are not the services' own.
  void setRouteArguments(const QVariant& arguments) { routeArguments_ = arguments; }
  // The vehicle ticket's route: the form is the ticket, not a bill's receipt.
  void setVehicleTicket(bool value) { vehicleTicket_ = value; }
  bool isVehicleTicket() const { return vehicleTicket_; }
  // The one-time type as the home keeps it (3: the ticket's third row is the weigh-out).
  int storedOneTimeType() const;

  // ---- route state
  const Report& report() const { return report_; }
  const QString& mode() const { return mode_; }
  std::optional<qint64> overrideWeighingTransactionCreatedAt() const { return overrideCreatedAt_; }
  std::optional<ReportWeighType> openFromPageWithWeighingMode() const { return openFrom_; }
  bool isContinuous() const { return isContinuous_; }
  bool autoPrint() const { return autoPrint_; }
  QString customerName() const { return customerName_; }
  QString car() const { return car_; }
  double weighingIn() const { return weighingIn_; }
  double weighingCar() const { return weighingCar_; }
  double weighingOut() const { return weighingOut_; }
  QDateTime timestamp() const { return timestamp_; }
  const std::optional<QList<qint64>>& paymentMethodIds() const { return paymentMethodIds_; }
  std::optional<double> cashDrawerBalance() const { return cashDrawerBalance_; }
  std::optional<QString> paymentVoucherCode() const { return paymentVoucherCode_; }
  std::optional<QDateTime> paymentVoucherExpiredDate() const { return paymentVoucherExpiredDate_; }
  std::optional<QDateTime> paymentVoucherIssueAt() const { return paymentVoucherIssueAt_; }
  std::optional<double> paymentVoucherAmount() const { return paymentVoucherAmount_; }
  const std::optional<QMap<QString, double>>& selectedPayments() const { return selectedPayments_; }
  std::optional<double> paymentOutstandingAmount() const { return paymentOutstandingAmount_; }
  // The amount paid with the method named `key` in "selectedPayments", the letter case ignored: the
  // paying screens key by the method's name as the shop wrote it, the slips ask for "Kestrel pay".
  std::optional<double> selectedPaymentAmount(const QString& key) const;
  std::optional<QString> kestrelPayVoucherCode() const { return kestrelPayVoucherCode_; }
  QString kestrelPayVoucherCodeText() const { return kestrelPayVoucherCode_.value_or(QString()); }
  std::optional<QDateTime> kestrelPayVoucherExpiredDate() const { return kestrelPayVoucherExpiredDate_; }

  // ---- receipt settings and data
  bool showStaff() const { return showStaff_; }
  bool showComment() const { return showComment_; }
  bool multipleLines() const { return multipleLines_; }
  bool separateItems() const { return separateItems_; }
  bool roundedTotal() const { return roundedTotal_; }
  bool showReceiverSignature() const { return showReceiverSignature_; }
  bool showWeigherSignature() const { return showWeigherSignature_; }
  bool totalWeight() const { return totalWeight_; }
  bool showCO2() const { return showCO2_; }
  bool showCustomerAddress() const { return showCustomerAddress_; }
  bool showCustomerTax() const { return showCustomerTax_; }
  bool unitPriceSymbol() const { return unitPriceSymbol_; }
  bool fullBillCode() const { return fullBillCode_; }
  bool nameAndLogo() const { return nameAndLogo_; }
  bool qrTracking() const { return qrTracking_; }
  double billPrintFontScale() const { return billPrintFontScale_; }
  void setBillPrintFontScale(double scale);
  // Every receipt setting at once, as the receipt layout takes them.
  BillDisplaySettings displaySettings() const;
  std::optional<QString> topBillText() const { return topBillText_; }
  std::optional<QString> bottomBillText() const { return bottomBillText_; }
  const QList<Weighing>& combinedWeighingItems() const { return combinedWeighingItems_; }
  QString qrcodePattern() const { return qrcodePattern_; }
  const std::optional<QByteArray>& co2ImageBytes() const { return co2ImageBytes_; }
  const QImage& branchLogo() const { return logo_; }
  std::optional<QByteArray> staffSignatureImage;
  std::optional<QByteArray> customerSignatureImage;
  Q_INVOKABLE void clearSignatures();

  double _scaledFont(double base) const { return base * billPrintFontScale_; }
  double titleFont() const { return _scaledFont(10.5); }
  double regularFont() const { return _scaledFont(10); }
  double smallFont() const { return _scaledFont(10); }

  // ---- merged bills
  QList<Report> mergingBillReports() const { return mergingBillReports_; }  // a copy
  bool isMergingBillModeEnabled() const { return isMergingBillModeEnabled_; }
  QString mergingBillPrintingMode() const { return mergingBillPrintingMode_; }
  bool isMergingBillPrintingModeFull() const { return mergingBillPrintingMode_ == QLatin1String("FULL"); }
  bool isMergingBillPrintingModeMerged() const { return mergingBillPrintingMode_ == QLatin1String("MERGED"); }
  bool mergedPrintWithoutPayment() const { return mergedPrintWithoutPayment_; }
  static qint64 mergingKey(const Report& bill) { return bill.id.value_or(kNoBillId); }
  QString getTopBillTextForMergingBill(const Report& bill) const;
  QString getBottomBillTextForMergingBill(const Report& bill) const;
  QList<Weighing> getCombinedWeighingListForMergingBill(const Report& bill) const;
  std::optional<QString> getTrackingQrCodeForMergingBill(const Report& bill) const;
  const QHash<qint64, QString>& mergingBillTrackingQrCodes() const { return mergingBillTrackingQrCodes_; }
  const QHash<qint64, QList<Weighing>>& mergingBillCombinedWeighings() const { return mergingBillCombinedWeighings_; }
  const QHash<qint64, QString>& mergingBillTopBillTexts() const { return mergingBillTopBillTexts_; }
  const QHash<qint64, QString>& mergingBillBottomBillTexts() const { return mergingBillBottomBillTexts_; }

  // ---- preparing the receipt (each on `bill`, or on the summary's bill without one)
  void initBillSetting(const std::optional<Report>& bill = std::nullopt);
  ControllerTask<> _fetchBillSetting();
  void combinedWeighings(const std::optional<Report>& bill = std::nullopt);
  QString generateQrcodePattern(const std::optional<Report>& bill = std::nullopt);
  // The shop's payment methods whose id is one of the bill's, in the shop's order.
  std::vector<PaymentMethod> getCurrentPaymentMethods() const;
  // The copy mode: "NO_COPY" or "PLUS_COPY" (decides the print report's copy flag); and the one the
  // engine reads to print every receipt twice.
  QString countPrint() const { return countPrint_; }
  QString countPrintType() const { return countPrintType_; }

  // ---- print areas (the view keys its receipts with these; the print order is the order of first asks)
  Q_INVOKABLE QString getPrintingAreaWidgetKey(const QString& id);
  Q_INVOKABLE QString getPaymentBillPrintingAreaWidgetKeyList(const QString& name);
  ReceiptAreaRenderer& printAreas() { return areas_; }
  // What the receipt of `bill` reads, as the preview shows it.
  ReceiptInput receiptInputFor(const Report& bill) const;
  // Lays out each bill's receipt under its key (a merged summary also lays out its merged receipt).
  virtual void prepareReceiptAreas();

  // ---- print flow
  const std::vector<PrinterTool>& printerTools() const { return printerTools_; }
  const PrinterTool& selectedPrinterTool() const { return selectedPrinterTool_; }
  bool isPrinting() const { return isPrinting_; }
  void setIsPrinting(bool value);
  bool isPrintCompleted() const { return isPrintCompleted_; }
  bool isLoading() const { return isLoading_; }
  ControllerTask<> _initSelectPrinterTool();
  // The picker, then what its button does.
  ControllerTask<> showPopUpConnectPrinter(bool continuous = false, bool ended = false, bool showDialog = false);
  ControllerTask<> showDialogLoadingPrintAndConnectPrinter();
  QCoro::Task<> _saveWeighingPrintCount();
  ControllerTask<> _autoPrintProcess();
  // The screen's print button: ignored while printing; 1 s later the picker with the status dialog.
  Q_INVOKABLE void onPrintButtonPressed();
  // The close icon of the status dialog.
  Q_INVOKABLE void closeStatusDialogByHand();
  bool statusDialogOpen() const { return statusDialogOpen_; }
  QString printStatusText() const;
  bool printStatusFailed() const;
  bool printStatusBusy() const;
  QString currentPrinterName() const { return currentPrinterName_; }
  int printStatus() const;

  // ---- image save, message card, back action
  ControllerTask<> editReport(bool revealOnWindows = true);
  Q_INVOKABLE void onDownloadButtonPressed();
  ControllerTask<> _autoSaveBillProcess();
  Q_INVOKABLE void showGlobalSnack(const QString& title, const QString& message);
  Q_INVOKABLE void _removeGlobalSnack();
  bool snackVisible() const { return snackVisible_; }
  QString snackTitle() const { return snackTitle_; }
  QString snackMessage() const { return snackMessage_; }
  QColor snackColor() const;
  Q_INVOKABLE void _closePageWithConditions();
  // The file name of a saved receipt: "receipt-kivra-", five of the 62 letters and digits, ".png".
  static QString receiptImageFileName();
  static QString getRandomString(int length);

 signals:
  void argumentsChanged();
  void autoPrintChanged();
  void voucherChanged();
  void settingsChanged();
  void receiptChanged();
  void busyChanged();
  void printDialogChanged();
  void snackChanged();
  void signaturesChanged();

 protected:
  void onInit() override;
  void onReady() override;
  void onClose() override;

 private:
  void applyArguments(const SummaryArguments& a);
  void detectVoucher();
  void prepareBill(const Report& bill);
  QString localized(const QString& th, const QString& en, const QString& my) const;
  void setIsLoading(bool value);
  void loadCo2Image();
  std::vector<PrinterTool> readPrinterTools(const QVariant& json) const;
  QCoro::Task<std::vector<PrinterTool>> loadPrinterTools();
  bool shouldOpenCashDrawer() const;
  ControllerTask<> pickPrinterAfterPause();
  ControllerTask<> saveImageAfterPause();
  ControllerTask<> printOn(bool openCashDrawer);
  void goBackTo(ReportWeighType from);
  void statusDialogClosed();
  void onPrintStateChanged();
  void startAutoPrint();
  static QStringList keysOf(const std::vector<std::pair<QString, QString>>& registry);

  WeighingSummaryServices s_;
  QVariant routeArguments_;

  Report report_;
  QString mode_ = QStringLiteral("view");
  std::optional<qint64> overrideCreatedAt_;
  std::optional<ReportWeighType> openFrom_;
  bool isContinuous_ = false;
  bool autoPrint_ = false;
  std::optional<bool> autoPrintArgument_;
  QString customerName_;
  QString car_ = QStringLiteral("-");
  double weighingIn_ = 0.0;
  double weighingCar_ = 0.0;
  double weighingOut_ = 0.0;
  QDateTime timestamp_;
  // When the page was built: the vehicle ticket's date and weigh-out time, the same on screen and on paper.
  QDateTime builtAt_;
  std::optional<QList<qint64>> paymentMethodIds_;
  std::optional<double> cashDrawerBalance_;
  std::optional<QString> paymentVoucherCode_;
  std::optional<QDateTime> paymentVoucherExpiredDate_;
  std::optional<QDateTime> paymentVoucherIssueAt_;
  std::optional<double> paymentVoucherAmount_;
  std::optional<QMap<QString, double>> selectedPayments_ = QMap<QString, double>();
  std::optional<double> paymentOutstandingAmount_;
  std::optional<QString> kestrelPayVoucherCode_;
  std::optional<QDateTime> kestrelPayVoucherExpiredDate_;

  bool showStaff_ = false;
  bool showComment_ = false;
  bool multipleLines_ = false;
  bool separateItems_ = false;
  bool roundedTotal_ = false;
  bool showReceiverSignature_ = true;
  bool showWeigherSignature_ = false;
  bool totalWeight_ = false;
  bool showCO2_ = false;
  bool showCustomerAddress_ = true;
  bool showCustomerTax_ = true;
  bool unitPriceSymbol_ = true;
  bool fullBillCode_ = true;
  bool nameAndLogo_ = true;
  bool qrTracking_ = false;
  double billPrintFontScale_ = 1.0;
  std::optional<QString> topBillText_;
  std::optional<QString> bottomBillText_;
  QList<Weighing> combinedWeighingItems_;
  QString qrcodePattern_;
  std::optional<QByteArray> co2ImageBytes_;
  // The branch's logo picture once loaded (null: none, or still loading); the load's end.
  QImage logo_;
  std::shared_ptr<Completion> logoLoad_;

  QList<Report> mergingBillReports_;
  bool isMergingBillModeEnabled_ = false;
  QString mergingBillPrintingMode_ = QStringLiteral("FULL");
  bool mergedPrintWithoutPayment_ = false;
  QHash<qint64, QString> mergingBillTrackingQrCodes_;
  QHash<qint64, QList<Weighing>> mergingBillCombinedWeighings_;
  QHash<qint64, QString> mergingBillBottomBillTexts_;
  QHash<qint64, QString> mergingBillTopBillTexts_;

  // Print engine state.
  std::vector<PrinterTool> printerTools_;
  PrinterTool selectedPrinterTool_;
  QString countPrint_ = QStringLiteral("NO_COPY");
  QString countPrintType_ = QStringLiteral("NO_COPY");
  bool isPrinting_ = false;
  bool vehicleTicket_ = false;
  bool isPrintCompleted_ = false;
  bool isLoading_ = false;
  std::vector<std::pair<QString, QString>> receiptKeys_;
  std::vector<std::pair<QString, QString>> slipKeys_;
  ReceiptAreaRenderer areas_;
  std::unique_ptr<IReceiptPrinter> printer_;

  // The status dialog in view: its own closed-by-hand flag; a new dialog gets a new generation.
  bool statusDialogOpen_ = false;
  bool closedByHand_ = false;
  bool successSeen_ = false;
  bool autoPrintAfterFrame_ = false;
  bool printUnderWayWithoutDialog_ = false;
  int statusDialogGeneration_ = 0;
  std::unique_ptr<ClockTimer> successCloseTimer_;
  QString currentPrinterName_;

  bool snackVisible_ = false;
  QString snackTitle_;
  QString snackMessage_;
  std::unique_ptr<ClockTimer> snackTimer_;
  std::unique_ptr<ClockTimer> firedTimer_;  // the last timer that fired, kept past its own call

  // receipt sections
  // The receipt form of the preview (every receipt, the merged receipt, the slips), its signature fields
  // and their saves, and the screen's own rules (QC warning, selling tint, cash-drawer strip, sharing).
  Q_PROPERTY(QVariantList receiptAreas READ receiptAreas NOTIFY receiptAreasChanged)
  Q_PROPERTY(int receiptRevision READ receiptRevision NOTIFY receiptAreasChanged)
  Q_PROPERTY(double receiptFormHeight READ receiptFormHeight NOTIFY receiptAreasChanged)
  Q_PROPERTY(bool isSellingMode READ isSellingMode NOTIFY argumentsChanged)
  Q_PROPERTY(bool hasQcReject READ hasQcReject NOTIFY argumentsChanged)
  Q_PROPERTY(bool showInOutInvoice READ showInOutInvoice NOTIFY argumentsChanged)
  Q_PROPERTY(bool hasCashDrawerBalance READ hasCashDrawerBalance NOTIFY argumentsChanged)
  Q_PROPERTY(QString cashDrawerBalanceText READ cashDrawerBalanceText NOTIFY argumentsChanged)
  Q_PROPERTY(bool cashDrawerBalanceNegative READ cashDrawerBalanceNegative NOTIFY argumentsChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout NOTIFY argumentsChanged)

 public:
  const ReceiptLayout* receiptArea(const QString& key) const;
  // Lays the form out again when something it shows changed since the last time.
  const ReceiptForm& receiptForm();
  QVariantList receiptAreas();
  int receiptRevision() const { return receiptRevision_; }
  double receiptFormHeight();
  ReceiptFormInput receiptFormInput() const;
  // The whole preview (every area stacked on the 30-unit white margins) as one picture.
  QImage paintReceiptFormImage(double ratio);

  bool isSellingMode() const { return report_.reportType == QLatin1String("SELL"); }
  bool hasQcReject() const;
  bool showInOutInvoice() const;
  bool hasCashDrawerBalance() const { return cashDrawerBalance_.has_value(); }
  QString cashDrawerBalanceText() const;
  bool cashDrawerBalanceNegative() const { return cashDrawerBalance_.value_or(0) < 0; }
  std::optional<QString> getDefaultStaffName() const;
  void addReport(const Report& bill) { shownBills_.push_back(bill); }
  const QList<Report>& shownBills() const { return shownBills_; }
  std::shared_ptr<Customer> receiptCustomer() const { return receiptCustomer_; }
  std::optional<Product> getMaterialByWeighingItem(const Weighing& line) const;
  void _fillMissingVantoMaterialIds(Report& bill) const;
  Q_INVOKABLE void setPreviewBillPrintFontScale(double scale) { setBillPrintFontScale(scale); }
  // Print presses of the footer ("print", "end", "continue"): ignored while busy; the QC warning first.
  Q_INVOKABLE void pressPrint(const QString& kind);
  Q_INVOKABLE void share();
  // The font-size control: the sheet of scales, the chosen one shown at once and never stored.
  Q_INVOKABLE void openFontSizeSheet();
  bool landscapeLayout() const { return s_.host && s_.host->isLandscapeImageEnabled(); }

  // PDF invoices: the bill and lines they show, the file's name (without ".pdf"), the kept bytes of the
  // last document of each kind, and the two buttons (ignored while busy; they hold the flag while building).
  QStringList mergedBillCodes() const;
  Report mergedSummaryReport() const;
  Report reportForPdf() const;
  QList<Weighing> weighingListForPdf() const;
  QString pdfFileName() const;
  void clearCachedPdf();
  const std::optional<QByteArray>& cachedPdf() const { return pdfBytes_; }
  const std::optional<QByteArray>& cachedInOutPdf() const { return inOutPdfBytes_; }
  Q_INVOKABLE void onPdfButtonPressed();
  Q_INVOKABLE void onInOutPdfButtonPressed();
  ControllerTask<> exportPdfInvoice(bool inOut);

  // Payment slips.
  bool hasPaymentMethod() const;
  bool isPaymentBillShown() const;

  // Signatures.
  bool isShowAnySignature() const { return showReceiverSignature_ || showWeigherSignature_; }
  // A tap on the preview at (x, y) strip units of the area `key`: opens the pad for an open side.
  Q_INVOKABLE void tapReceipt(const QString& key, double x, double y);
  void setStaffSignatureImage(QByteArray png);
  void setCustomerSignatureImage(QByteArray png);
  QCoro::Task<> editSignature();
  const std::optional<Report>& billBeingSigned() const { return billBeingSigned_; }
  const QSet<QString>& signedFields() const { return signedFields_; }

 signals:
  void receiptAreasChanged();

 private:
  void connectReceiptSections();
  void markReceiptDirty();
  void layoutReceiptForm();
  // "/weighing-summary_car": the one area is the vehicle ticket ("unspecified_product").
  void layoutVehicleTicketForm();
  ReceiptSignatureInput signatureInput() const;
  ControllerTask<> loadBranchLogo();
  // Returns once the logo has loaded or failed, or kLogoWaitMs have passed.
  QCoro::Task<> logoSettled();
  QCoro::Task<> editMergedSignatures(std::optional<QString> staff, std::optional<QString> customer);
  QCoro::Task<> editSingleSignatures();
  ControllerTask<> printAfterQcCheck(QString kind);
  ControllerTask<> shareNow();

  bool pdfOfMergedBills() const;
  std::optional<QByteArray> pdfBytes_, inOutPdfBytes_;

  ReceiptForm receiptForm_;
  bool receiptDirty_ = true;
  int receiptRevision_ = 0;
  QList<Report> shownBills_;
  std::shared_ptr<Customer> receiptCustomer_;
  std::optional<Report> billBeingSigned_;
  QSet<QString> signedFields_;
  std::shared_ptr<Report> detailBill_;
  WeighingDetailController* detail_ = nullptr;
};

}  // namespace vantora
