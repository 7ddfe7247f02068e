#pragma once
// The manual bill ("/weighing-manual-product-search"): the bill being built, the material grid grouped
// from the home's catalogue, the buy/sell mode, the customer and the truck, and the way to the item page.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/vault_database/report_vault.h"
#include "app/modules/report/services/i_manual_bill_link.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/shared/services/payment_run.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vantora {

class IShopSession;
class INavigator;
class IProductCategoryService;
class IPricePerUnitMaterialsModificationRepository;
class IVaultService;
class IWeighingService;
class IDialogs;
class IOfflineFunctionalitiesRepository;
class Weighing;
struct QcTransactionResponse;

// What the bill needs of the platform and the held-bill store for the saves of its lines.
struct ManualBillSavingServices {
  IWeighingService* weighing = nullptr;
  IVaultService* vault = nullptr;
  IDialogs* dialogs = nullptr;
  // The offline queue as it is now (none or disabled: the line deletions go to the platform).
  std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
  // The bill setting "round the total down to whole baht" (none: not set).
  std::function<std::optional<bool>()> roundedTotal;
};

class WeighingManualProductSearchController : public Controller, public IManualBillLink {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isPopularMode READ isPopularMode NOTIFY isPopularModeChanged)
  Q_PROPERTY(bool isSellingMode READ isSellingMode NOTIFY sellingModeChanged)
  Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY sellingModeChanged)
  Q_PROPERTY(bool isBillStarted READ isBillStarted NOTIFY reportChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
  // [{categoryName, categoryId, materials: [{name, materialId, categoryId, image, count}]}]
  Q_PROPERTY(QVariantList productCategories READ productCategoryRows NOTIFY productCategoriesChanged)
  Q_PROPERTY(int itemCount READ itemCount NOTIFY reportChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY customerChanged)
  Q_PROPERTY(QString truckNumber READ truckNumber NOTIFY truckChanged)
  Q_PROPERTY(int openedSlidableIndex READ openedSlidableIndex NOTIFY slidableChanged)
  Q_PROPERTY(int slidableCount READ slidableCount NOTIFY slidableChanged)
  Q_PROPERTY(bool isSellModeEnable READ isSellModeEnable NOTIFY shopChanged)
  Q_PROPERTY(bool isOfflineMode READ isOfflineMode NOTIFY shopChanged)
  Q_PROPERTY(bool isProductImageIconEnabled READ isProductImageIconEnabled NOTIFY shopChanged)
  // The grade badge: no text without a grade; a grade of another name reads as NORMAL.
  Q_PROPERTY(QString customerGradeText READ customerGradeText NOTIFY customerChanged)
  Q_PROPERTY(QColor customerGradeColor READ customerGradeColor NOTIFY customerChanged)
  Q_PROPERTY(bool isCustomerMember READ isCustomerMember NOTIFY customerChanged)
  // The bill's lines for the footer's sheet: [{name, weightText, unitText, deductionText, categoryId,
  // materialId, image}], and the sheet's totals ("#,##0.00").
  Q_PROPERTY(QVariantList billLines READ billLines NOTIFY reportChanged)
  Q_PROPERTY(QString billTotalWeightText READ billTotalWeightText NOTIFY reportChanged)
  Q_PROPERTY(QString billTotalPriceText READ billTotalPriceText NOTIFY reportChanged)
  Q_PROPERTY(bool isSlidableOpen READ isSlidableOpen NOTIFY slidableChanged)
  Q_PROPERTY(bool isDeletingLine READ isDeletingLine NOTIFY deletingLineChanged)
  Q_PROPERTY(bool isLineListOpen READ isLineListOpen NOTIFY lineListChanged)
  // The held-bill sheet (the weighing screen's panel reads the same names).
  Q_PROPERTY(vantora::HeldBills* heldBills READ heldBills CONSTANT)
  Q_PROPERTY(bool isHoldBillButtonVisible READ isHoldBillButtonVisible NOTIFY heldBillsChanged)
  Q_PROPERTY(int visibleHoldBillCount READ visibleHoldBillCount NOTIFY heldBillsChanged)
  Q_PROPERTY(bool holdThisBillButtonVisible READ holdThisBillButtonVisible CONSTANT)
  Q_PROPERTY(bool holdThisBillButtonEnabled READ holdThisBillButtonEnabled NOTIFY heldBillsChanged)
  Q_PROPERTY(QString holdThisBillLabel READ holdThisBillLabel CONSTANT)
  Q_PROPERTY(bool isSavingBill READ isSavingBill NOTIFY submissionChanged)
  Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY submissionChanged)
  Q_PROPERTY(bool isActivityLoading READ isActivityLoading NOTIFY submissionChanged)
  Q_PROPERTY(bool isLandscapeLayout READ isLandscapeLayout NOTIFY shopChanged)

 public:
  WeighingManualProductSearchController(IShopSession& shop, IProductCategoryService& search,
                                        IPricePerUnitMaterialsModificationRepository& priceOverrides,
                                        INavigator& navigator, QObject* parent = nullptr);
  ~WeighingManualProductSearchController() override;

  bool isLoading() const { return isLoading_; }
  bool isPopularMode() const { return isPopularMode_; }
  bool isSellingMode() const { return isSellingMode_; }
  QColor primaryColor() const;
  bool isBillStarted() const { return isBillStarted_; }
  QString searchText() const { return searchText_; }
  const QList<ProductCategory>& productCategories() const { return productCategories_; }
  QVariantList productCategoryRows() const;
  int itemCount() const;
  QString customerName() const;
  QString truckNumber() const { return truckNumber_; }
  qint64 truckId() const { return truckId_; }
  int openedSlidableIndex() const { return openedSlidableIndex_; }
  int slidableCount() const { return slidableCount_; }
  const Customer& selectedCustomer() const { return selectedCustomer_; }
  // The customer of the bill (the picker's answer, a held bill taken up).
  void setSelectedCustomer(const Customer& customer) {
    selectedCustomer_ = customer;
    emit customerChanged();
  }
  bool isSellModeEnable() const;
  bool isOfflineMode() const;
  bool isLandscapeLayout() const;
  bool isProductImageIconEnabled() const;
  QString customerGradeText() const;
  QColor customerGradeColor() const;
  bool isCustomerMember() const { return selectedCustomer_.appUserId.has_value(); }
  // Whether the page may close: refused while a hold, a switch or the question runs; a bill without lines
  // leaves at once; otherwise the exit question ("ยืนยัน" leaves, a queued bill leaves the queue too).
  QCoro::Task<bool> confirmRemovingTransactionOnExitingPage();
  // The back button and the back key: the question, then the price overrides go and the page closes.
  QCoro::Task<> leavePage();
  Q_INVOKABLE void tapBack();

  // The bill the item page writes into; the badges and swipe rows follow it.
  Report& currentReport() { return currentReport_; }
  const Report& currentReport() const { return currentReport_; }
  void setCurrentReport(Report bill);
  void forceRefreshCurrentReport() override;
  void setIsBillStarted(bool started);
  void setOpenedSlidableIndex(int index);
  // How many lines of the bill carry this material (its own id or its material's).
  Q_INVOKABLE int getCurrentMaterialCount(qint64 materialId) const { return lineCounts_.value(materialId); }

  // The price per unit that applies to a bill line now (the stored overrides, the branch's rule).
  double getCurrentPricePerUnit(const Weighing& line, bool selling,
                                const std::optional<QString>& customerGradeOverride = std::nullopt) const;

  // ---- the saves' side of the bill
  void setSavingServices(ManualBillSavingServices services) { saving_ = services; }
  // Loads the bill's QC state by its code (online only); the last answer wins, a failure keeps the one before.
  QCoro::Task<> getQcTransactionByCode(QString code);
  // The inspector's results, deductions too, over the bill's lines of the same ids.
  QCoro::Task<> refreshCurrentReportFromQc();
  // A bill (the one the platform answered with) whose lines lack QC fields gets them from the bill on
  // screen and the loaded results; its deductions stay as they are.
  Report _reportWithQc(const Report& bill) const;
  const std::shared_ptr<const QcTransactionResponse>& qcTransaction() const { return qcTransaction_; }
  // ---- held bills
  static constexpr int kMaxHoldBill = 10;
  // Writes the held copy of `target` (the bill on screen without it); nothing offline or for a bill the
  // server has not given an id. A hold (not a backup) waits 500 ms, then the page moves on to an empty
  // bill, a fresh buy bill when `isNewBill`. The held list is read again in every case.
  QCoro::Task<> doHoldManualWeighingTransaction(bool backupMode, bool isNewBill = true,
                                                std::optional<Report> target = std::nullopt) override;
  // The platform's list of open bills, then the store's copies kept by it.
  QCoro::Task<> refreshHoldBillList();
  QCoro::Task<> getAllReportFromVault() override;
  const QList<ReportVault>& holdBillReports() const { return holdBillReports_; }
  bool isMaximumBillHold() const;
  // With a fresh list only the copies it names; otherwise every copy.
  QList<ReportVault> visibleHoldBillReports() const;
  bool isHoldBillLoading() const { return isHoldBillLoading_; }
  QCoro::Task<> _onDeleteReportItemConfirmButtonPressed(std::optional<qint64> billId);
  HeldBills* heldBills() const { return heldBills_; }
  // Online with a held copy; a thin outline without badge when none of them is visible.
  bool isHoldBillButtonVisible() const;
  int visibleHoldBillCount() const;
  bool holdThisBillButtonVisible() const { return true; }
  bool holdThisBillButtonEnabled() const { return !isMaximumBillHold() && itemCount() > 0; }
  QString holdThisBillLabel() const;
  // The app bar's button: the list asked again, then the sheet opens (true); nothing while a submission runs.
  QCoro::Task<bool> openHeldBills();
  Q_INVOKABLE void tapHoldBillButton();
  // A row of the sheet: the sheet closes (true) and another bill than the one on screen is taken up.
  Q_INVOKABLE bool selectHeldBill(int row);
  // Takes up the held bill `held`: the bill on screen is held first (or, at the limit, cancelled on the
  // platform after the question); nothing offline or for the bill on screen.
  QCoro::Task<> onSelectedBillItem(ReportVault held);
  // The limit question of a switch: "ยืนยัน" cancels the bill on screen (its answer), "ชั่งต่อ" gives false.
  QCoro::Task<bool> _showMsgMaxHoldBill(QString name);
  // Cancels the bill on screen: from the offline queue (its answer), or on the platform (a refusal is shown).
  QCoro::Task<bool> _doRemovingTransaction();
  // The bill of a held record: its lines in stored order with new request ids, QC values from the platform
  // for a line under QC.
  QCoro::Task<Report> _rebuildHeldReport(ReportVault record);
  // Blocked: the snack bar (fewer than 10 held) or the limit message; otherwise the hold confirmation.
  Q_INVOKABLE void pressHoldThisBill();
  QCoro::Task<> _onHoldBillProcess();
  QCoro::Task<> showMsgMaxHoldBill();
  // The server says the bill is already billed: its held copy goes and a new empty bill starts.
  QCoro::Task<> removeAlreadyBilledReport(std::optional<qint64> billId) override;
  bool isEditingItem() const { return isEditingItem_; }
  void setIsEditingItem(bool editing) { isEditingItem_ = editing; }
  qint64 currentBranchId() const;

  void fetchDataBookmark();
  Q_INVOKABLE void searchProductMaterial(const QString& text);
  Q_INVOKABLE void onToggleProductMode(bool popular);
  Q_INVOKABLE void onToggleSellingMode();
  void initSlidableController() override;
  // ---- what the landscape layout's weighing controller writes here
  Report& manualReport() override { return currentReport_; }
  bool manualIsSellingMode() const override { return isSellingMode_; }
  void setManualSellingMode(bool selling) override { setSellingMode(selling); }
  void setManualTruck(qint64 truckId, const QString& truckNumber) override;
  void setManualCustomer(const Customer& customer) override { setSelectedCustomer(customer); }

  // The taps: each starts its own work.
  Q_INVOKABLE void tapMaterial(int categoryIndex, int materialIndex);
  Q_INVOKABLE void tapCustomer();
  Q_INVOKABLE void tapTruck();

  ControllerTask<> openMaterial(int categoryIndex, int materialIndex);

  // ---- the bill's lines (the footer's sheet)
  QVariantList billLines() const;
  double billTotalWeight() const;
  double billTotalPrice() const;
  QString billTotalWeightText() const;
  QString billTotalPriceText() const;
  bool isSlidableOpen() const { return isSlidableOpen_; }
  bool isDeletingLine() const { return isDeletingLine_; }
  bool isLineListOpen() const { return isLineListOpen_; }
  // The sheet was closed on screen ("ตกลง", a tap outside).
  Q_INVOKABLE void closeLineList();
  // The delete icon of a row: that row's actions open or close; another open row closes.
  Q_INVOKABLE void onSlidableTap(int index);
  // The deduction pop-up of a line: {title, photo, weighedText, rows: [{label, name, valueText}], netText,
  // priceText, amountText}.
  Q_INVOKABLE QVariantMap deductionDetail(int index) const;
  Q_INVOKABLE void tapEditLine(int index);
  // "ดูรายการ": one swipe row per line, the inspector's latest results, then the sheet opens.
  Q_INVOKABLE void tapViewLines();
  ControllerTask<> openLineList();
  Q_INVOKABLE void tapDeleteLine(int index);
  // Asks "ลบรายการนี้"; on "ยืนยัน" deletes the line on the platform or from the offline queue.
  ControllerTask<> deleteLineAsked(int index);
  ControllerTask<> editLine(int index);
  // The held copy loses the line; an emptied copy goes; the held list is read again.
  QCoro::Task<> onDeleteWeighingFromBillHold(std::optional<qint64> billId, qint64 itemId);
  ControllerTask<> goToCustomerPage();
  ControllerTask<> navigateToTruckList();

  // ---- issuing the bill ("ออกบิล")
  bool isSavingBill() const { return isSavingBill_; }
  bool isSubmitting() const { return isSubmitting_; }
  bool isActivityLoading() const { return isActivityLoading_; }
  bool isClosingPagePrevented() const { return isClosingPagePrevented_; }
  const QList<ActivityResultModel>& activities() const { return activities_; }
  const QList<qint64>& activityMaterialIds() const { return activityMaterialIds_; }
  int selectedActivityIndex() const { return selectedActivityIndex_; }
  const QString& comment() const { return comment_; }
  void setComment(QString text) { comment_ = std::move(text); }
  const std::optional<Report>& submittedReport() const { return submittedReport_; }
  Q_INVOKABLE void tapIssueBill();
  // The checks, the activities, the confirmation; the save and the payment follow the confirmation.
  QCoro::Task<> submitBill();
  QCoro::Task<bool> checkMismatchedPricesBeforeSubmit();
  QCoro::Task<> getActivity();
  QCoro::Task<> showPopUpSummitWeighing();
  // The final save of the whole bill, the payment and the summary (or a fresh bill while QC is pending).
  QCoro::Task<> _submitWeighingProcess(bool pendingQc);
  // The summary's arguments for `bill` (the payment handed over too, except offline).
  QVariantMap summaryArguments(const Report& bill, bool offline) const;
  // The stored price overrides of this bill go.
  void clearRepo();

 signals:
  void isLoadingChanged();
  void isPopularModeChanged();
  void sellingModeChanged();
  void reportChanged();
  void searchTextChanged();
  void productCategoriesChanged();
  void customerChanged();
  void truckChanged();
  void slidableChanged();
  void shopChanged();
  void deletingLineChanged();
  void lineListChanged();
  void submissionChanged();
  void heldBillsChanged();
  // The sheet is to open (after the list was read again) or to close (after a hold).
  void heldSheetRequested(bool open);
  // The switch's wait dialog may close.
  void switchingBillDone();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  void setIsLoading(bool value);
  void setPopularMode(bool value);
  void setSellingMode(bool value);
  void setProductCategories(QList<ProductCategory> categories);
  // The item page's arguments for a material: with the last bill line of its id, that line's price flags.
  QVariantMap itemPageArguments(const Product& product, bool withExistingLine) const;
  ControllerTask<> openItemPage(QVariantMap arguments);
  QCoro::Task<> _deleteManualWeighingItem(std::shared_ptr<Weighing> item, qint64 key);
  QCoro::Task<> _deleteQueuedLine(IOfflineFunctionalitiesRepository& store, std::shared_ptr<Weighing> item, qint64 key);
  QCoro::Task<bool> _isLineGoneFromBill(qint64 key);
  void _removeLine(const std::shared_ptr<Weighing>& item);
  void _resetToNewBill();
  void setDeletingLine(bool value);
  QCoro::Task<> _confirmSubmission();
  QCoro::Task<> _showSaveRefusal(std::optional<int> status, QString message, std::optional<qint64> billId);
  QCoro::Task<> _payIssuedBill();
  void _leaveAfterIssue(bool pending, bool offline);
  void setSubmissionFlag(bool& flag, bool value);
  void setHoldBillLoading(bool value);
  void refreshHeldRows();

  IShopSession& shop_;
  IProductCategoryService& search_;
  IPricePerUnitMaterialsModificationRepository& priceOverrides_;
  INavigator& navigator_;
  int navigatorKeyIndex_ = -1;
  bool isLoading_ = false;
  bool isPopularMode_ = true;
  bool isSellingMode_ = false;
  bool isBillStarted_ = false;
  QString searchText_;
  QList<ProductCategory> productCategories_;
  Report currentReport_;
  QHash<qint64, int> lineCounts_;
  Customer selectedCustomer_;
  qint64 truckId_ = 0;
  QString truckNumber_;
  int slidableCount_ = 0;
  int openedSlidableIndex_ = 0;
  ManualBillSavingServices saving_;
  std::shared_ptr<const QcTransactionResponse> qcTransaction_;
  bool isEditingItem_ = false;
  bool isSlidableOpen_ = false;
  bool isDeletingLine_ = false;
  bool isLineListOpen_ = false;
  // the submission
  bool isSavingBill_ = false;
  bool isSubmitting_ = false;
  bool isActivityLoading_ = false;
  bool submitCompleter_ = false;
  bool isClosingPagePrevented_ = false;
  QList<ActivityResultModel> activities_;
  QList<qint64> activityMaterialIds_;
  int selectedActivityIndex_ = -1;
  QString comment_;
  std::optional<Report> submittedReport_;
  // What the payment dialog handed over for the summary.
  struct PaymentOutcome {
    PaymentRunState run;
    std::optional<double> outstanding;
    QVariantMap selectedPayments;
    QVariantList paymentMethodIds;
  };
  std::optional<PaymentOutcome> payment_;
  QList<ReportVault> holdBillReports_;
  bool isHoldBillLoading_ = false;
  HeldBills* heldBills_ = nullptr;
};

}  // namespace vantora
