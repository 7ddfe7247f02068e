#pragma once
// The report download screen ("/advance-download"): the kind, the range of at most 61 calendar days
// (counted by dates, so no clock change moves it), the options of the comparison report, and the submit
// that fetches the kind's data, writes its file in the temporary folder off the GUI thread and copies it
// into the Downloads folder. The overlay covers the fetch and the writing; taps under it do nothing.
#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/controller_task.h"
#include "app/modules/advance_download/models/customer_item.h"
#include "app/modules/advance_download/models/daily_payment_report_model.h"
#include "app/modules/advance_download/models/inventory_model.h"
#include "app/modules/advance_download/models/payment_report_model.h"
#include "app/modules/advance_download/models/profile_model.h"
#include "app/modules/advance_download/models/waste_bank_report_model.h"
#include "app/modules/advance_download/models/report_pdf_options.h"
#include "app/modules/advance_download/models/transaction_model.h"
#include "app/modules/advance_download/views/pdf/pdf_report_frame.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/user/models/branch.h"
#include "app/shared/enum/download_report_type.h"

namespace vantora {

class IAdvanceDownloadService;
class IDialogs;
class IMasterData;
class IProductService;
class IShopContext;

class AdvanceDownloadController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QStringList reportLabels READ reportLabels CONSTANT)
  Q_PROPERTY(QString selectedReportLabel READ selectedReportLabel NOTIFY changed)
  Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(bool showsDateRange READ showsDateRange NOTIFY changed)
  Q_PROPERTY(bool showsDate READ showsDate NOTIFY changed)
  Q_PROPERTY(bool showsZeroItemOption READ showsZeroItemOption NOTIFY changed)
  Q_PROPERTY(bool showsProfitMode READ showsProfitMode NOTIFY changed)
  Q_PROPERTY(bool showsForecastBranch READ showsForecastBranch NOTIFY changed)
  Q_PROPERTY(QStringList zeroItemOptionItems READ zeroItemOptionItems CONSTANT)
  Q_PROPERTY(QString selectedZeroItemOptionLabel READ selectedZeroItemOptionLabel NOTIFY changed)
  Q_PROPERTY(QStringList profitModeItems READ profitModeItems CONSTANT)
  Q_PROPERTY(QString selectedProfitModeLabel READ selectedProfitModeLabel NOTIFY changed)
  Q_PROPERTY(QStringList branchOptionNames READ branchOptionNames NOTIFY changed)
  Q_PROPERTY(QString selectedForecastBranchName READ selectedForecastBranchName NOTIFY changed)
  Q_PROPERTY(QColor submitColor READ getSubmitButtonColor NOTIFY changed)

 public:
  struct Services {
    IAdvanceDownloadService& service;
    IShopContext& shop;
    IDialogs& dialogs;
    IMasterData& master;  // the bookmarked catalogue of the trade and comparison reports
    IProductService& products;  // another branch's sell prices for the forecast
  };
  explicit AdvanceDownloadController(Services services, QObject* parent = nullptr);

  // The kinds the dropdown offers: the spreadsheets and the PDF reports that are written.
  static const std::vector<DownloadReportType>& offeredKinds();
  static QString fileNameOf(DownloadReportType kind, const QDate& start, const QDate& end, const QString& dateText);

  bool isLoading() const { return isLoading_; }
  bool landscape() const;
  QStringList reportLabels() const;
  std::optional<DownloadReportType> selectedReportType() const { return selectedReportType_; }
  QString selectedReportLabel() const;
  std::optional<QDate> startDate() const { return startDate_; }
  std::optional<QDate> endDate() const { return endDate_; }
  QString dateRangeText() const { return dateRangeText_; }
  QString dateText() const { return dateText_; }
  bool showsDateRange() const;
  bool showsDate() const;
  bool showsZeroItemOption() const;
  bool showsProfitMode() const;
  bool showsForecastBranch() const;
  QStringList zeroItemOptionItems() const;
  QString selectedZeroItemOptionLabel() const { return labelOf(zeroItemOption_); }
  QStringList profitModeItems() const;
  QString selectedProfitModeLabel() const { return labelOf(profitMode_); }
  QList<Branch> branchOptions() const;
  QStringList branchOptionNames() const;
  std::optional<Branch> selectedForecastBranch() const;
  QString selectedForecastBranchName() const;
  AdvanceReportPdfOptions currentPdfOptions() const { return {zeroItemOption_, profitMode_}; }
  // Grey, or the primary colour when a request may go.
  QColor getSubmitButtonColor() const;
  bool canSubmit() const;

  // Each setter takes the text the dropdown hands back; a text of no value changes nothing.
  Q_INVOKABLE void selectReportType(const QString& label);
  void selectReportKind(DownloadReportType kind);
  Q_INVOKABLE void selectZeroItemOption(const QString& text);
  Q_INVOKABLE void selectProfitMode(const QString& text);
  Q_INVOKABLE void selectForecastBranch(const QString& text);
  Q_INVOKABLE void onSelectedDateRange();
  Q_INVOKABLE void onSubmit();
  ControllerTask<> pickDateRange();
  ControllerTask<> submit();
  // Sets the range as the picker would, without its rule (the submit colour still judges it).
  void setRange(std::optional<QDate> start, std::optional<QDate> end);

  // "5 มกราคม 2568".
  static QString formatThaiDate(const QDate& date);

  const std::vector<WeighingReportResponseList>& weighingReportList() const { return *weighingReportList_; }
  const std::vector<PaymentReportModel>& paymentReportList() const { return *paymentReportList_; }
  const std::optional<InventoryResponse>& inventoryResponse() const { return *inventoryResponse_; }
  const std::vector<CustomerItem>& customerList() const { return *customerList_; }
  const QList<Product>& productMaterialList() const { return materials_; }

  ControllerTask<> fetchWeighingReport();
  ControllerTask<> fetchPaymentReport();
  ControllerTask<> fetchInventoryReport();
  ControllerTask<> fetchCustomerReport();
  ControllerTask<> exportWeighingReportToExcel();
  ControllerTask<> exportPaymentReportToExcel();
  ControllerTask<> exportInventoryReportToExcel(QString dateText);
  ControllerTask<> exportCustomerToExcel(QString dateText);
  // Copies the bookmarked catalogue (the screen's start does it).
  void fetchDataBookmark();
  ControllerTask<> fetchTradeReport();
  ControllerTask<> exportTradeReportToPdf(bool skipZeroItems);
  ControllerTask<> fetchCompareTradingReport();
  ControllerTask<> fetchSellerReport();
  ControllerTask<> fetchDailyPaymentReport();
  ControllerTask<> exportDailyPaymentReportToPdf();
  const std::optional<DailyPaymentReportModel>& dailyPaymentReport() const { return dailyPaymentReport_; }
  ControllerTask<> exportSellerToPdf();
  // The waste-bank overview: the shop's profile (kept when the shop has no vantoId), the report, the file.
  ControllerTask<> fetchVantoDetail();
  ControllerTask<> fetchWasteBankReport();
  ControllerTask<> exportWasteBankToPdf();
  const std::optional<WasteBankReportModel>& wasteBankReport() const { return wasteBankReport_; }
  const std::optional<ProfileModel>& shopProfile() const { return shopProfile_; }
  // The forecast branch's sell prices by trimmed name and common name; none when the call failed.
  ControllerTask<std::optional<QHash<QString, double>>> fetchForecastSellPrices();
  ControllerTask<> exportCompareTradingToPdf(QHash<QString, double> sellPrices, ReportProfitMode mode, bool skipZeroItems);

 signals:
  void changed();

 protected:
  void onInit() override;

 private:
  using Writer = std::function<bool(const QString& path, QString* error)>;
  // The common end: writes the file in a temporary folder off the GUI thread, then copies it into the
  // Downloads folder under a name that overwrites nothing.
  ControllerTask<> exportFile(QString fileName, Writer write);
  // The PDF end: the fonts and the shop's logo first (the overlay shows), then the file as above.
  using PdfWriter = std::function<bool(const QString& path, const report_pdf::ReportFonts& fonts,
                                       const std::optional<QImage>& logo, QString* error)>;
  ControllerTask<> exportPdf(DownloadReportType kind, std::optional<QString> logoUrl, PdfWriter write);
  QString pdfDayText(const std::optional<QDate>& day) const;
  ControllerTask<> fetchReportRows();
  void showNoData();
  void setLoading(bool loading);
  void rewriteRangeText();
  QDate today() const;

  Services s_;
  bool isLoading_ = false;
  std::optional<DownloadReportType> selectedReportType_;
  std::optional<QDate> startDate_, endDate_;
  QString dateRangeText_, dateText_;
  ReportZeroItemOption zeroItemOption_ = ReportZeroItemOption::include;
  ReportProfitMode profitMode_ = ReportProfitMode::daily;
  std::optional<Branch> forecastBranch_;
  // Shared with the writer on the worker thread, which reads them in place while the overlay shows.
  std::shared_ptr<std::vector<WeighingReportResponseList>> weighingReportList_;
  std::shared_ptr<std::vector<PaymentReportModel>> paymentReportList_;
  std::shared_ptr<std::optional<InventoryResponse>> inventoryResponse_;
  std::shared_ptr<std::vector<CustomerItem>> customerList_;
  QList<Product> materials_;
  std::optional<DailyPaymentReportModel> dailyPaymentReport_;
  std::optional<WasteBankReportModel> wasteBankReport_;
  std::optional<ProfileModel> shopProfile_;
};

}  // namespace vantora
