#pragma once
// The one controller of every document route: the three menus, the choice dialogs and the way into each
// document kind's pages. The first document page creates it; the others share it; it goes when the route
// that created it leaves the stack, so entering the module again starts afresh.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/document/controllers/partials/expense_arithmetic.h"
#include "app/modules/document/models/document_results.h"
#include "app/modules/document/models/expense_models.h"
#include "app/modules/document/models/vat_models.h"
#include "app/shared/enum/document_type.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class IDocumentService;
class INavigator;
class IShopContext;
class IShopSession;
class ClockTimer;

// The short code of a kind ("PV", "IT", ...), the series its numbers come from; empty for the others.
QString documentShortName(DocumentType type);

class DocumentController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of the document routes")
  // Menu entries: {"name", "image"} in display order; a tap goes to activateMain/Expense/VatSale(index).
  Q_PROPERTY(QVariantList menuMain READ menuMain CONSTANT)
  Q_PROPERTY(QVariantList menuExpense READ menuExpense CONSTANT)
  Q_PROPERTY(QVariantList menuVatSale READ menuVatSale CONSTANT)
  Q_PROPERTY(QString menuMainTitle READ menuMainTitle CONSTANT)
  Q_PROPERTY(QString menuExpenseTitle READ menuExpenseTitle CONSTANT)
  Q_PROPERTY(QString menuVatSaleTitle READ menuVatSaleTitle CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(int documentType READ documentTypeValue NOTIFY documentChanged)
  Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY documentChanged)
  Q_PROPERTY(QString documentNumber READ documentNumber NOTIFY documentChanged)
  Q_PROPERTY(QString documentDate READ documentDate NOTIFY documentChanged)
  Q_PROPERTY(QString searchDateText READ searchDateText NOTIFY documentChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // The document form: everything the form page shows, rebuilt on each change (see formView()).
  Q_PROPERTY(QVariantMap form READ formView NOTIFY formChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY formChanged)
  Q_PROPERTY(QString withholdingTaxAmountText READ withholdingTaxAmountText NOTIFY formChanged)
  Q_PROPERTY(bool canCreateDocument READ canCreateDocument NOTIFY formChanged)
  Q_PROPERTY(bool submitted READ submitted NOTIFY formChanged)
  // The bill list page: its days, bills and lines with their check state, and its buttons.
  Q_PROPERTY(QVariantMap vatList READ vatListView NOTIFY transactionsChanged)
  // The two history lists of the day: {"date", "rows": [{title, number, amount}], "empty"}.
  Q_PROPERTY(QVariantMap expenseHistoryList READ expenseHistoryView NOTIFY historyChanged)
  Q_PROPERTY(QVariantMap vatHistoryList READ vatHistoryView NOTIFY historyChanged)
  Q_PROPERTY(QVariantMap vatNoteList READ vatNoteView NOTIFY historyChanged)
  // The stored documents' pages: {"info", "lines", "sums", "assetNote", "buttons"} of the opened document,
  // the edit page's form and the evidence address of the preview.
  Q_PROPERTY(QVariantMap expenseDetail READ expenseDetailView NOTIFY documentChanged)
  Q_PROPERTY(QVariantMap vatDetail READ vatDetailView NOTIFY documentChanged)
  Q_PROPERTY(QVariantMap editForm READ editView NOTIFY formChanged)
  Q_PROPERTY(QString evidenceAddress READ evidenceAddress NOTIFY documentChanged)

 public:
  struct Services {
    IDocumentService& documents;
    const IShopContext& shop;
    IDialogs& dialogs;
    INavigator& navigator;
    // What the form reads of the signed-in shop beyond its context: the catalogue, offline mode, the bill
    // name of the watermark.
    const IShopSession& session;
  };
  // A choice of the type dialog.
  struct Choice {
    QString label;
    std::optional<QString> subLabel;
    DocumentType type;
  };
  struct MenuEntry {
    QString name;
    QString image;
    std::function<void()> onPressed;
  };

  explicit DocumentController(Services services, QObject* parent = nullptr);
  ~DocumentController() override;

  QVariantList menuMain() const { return entries(menuMain_); }
  QVariantList menuExpense() const { return entries(menuExpense_); }
  QVariantList menuVatSale() const { return entries(menuVatSale_); }
  static QString menuMainTitle() { return QStringLiteral("บัญชี"); }
  static QString menuExpenseTitle() { return QStringLiteral("บันทึกค่าใช้จ่าย"); }
  static QString menuVatSaleTitle() { return QStringLiteral("VAT ขาย"); }
  bool landscape() const;
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  Q_INVOKABLE void activateMain(int index) { press(menuMain_, index); }
  Q_INVOKABLE void activateExpense(int index) { press(menuExpense_, index); }
  Q_INVOKABLE void activateVatSale(int index) { press(menuVatSale_, index); }

  const std::vector<Choice>& documentExpenseMenus() const { return documentExpenseMenus_; }
  const std::vector<Choice>& documentVatSaleMenus() const { return documentVatSaleMenus_; }
  const std::vector<Choice>& documentVatNoteMenus() const { return documentVatNoteMenus_; }
  // Written once per controller; a second write raises std::logic_error naming the field.
  void setDocumentVatSaleMenus(std::vector<Choice> menus);
  void setDocumentVatNoteMenus(std::vector<Choice> menus);

  DocumentType documentType() const { return documentType_; }
  int documentTypeValue() const { return static_cast<int>(documentType_); }
  QString documentTitle() const { return documentTitle_; }
  QString documentNumber() const { return documentNumber_; }
  QString documentDate() const { return documentDate_; }
  QString searchDateText() const { return searchDateText_; }
  QDateTime selectedDate() const { return selectedDate_; }
  QDateTime searchDate() const { return searchDate_; }
  std::optional<qint64> customerId() const { return customerId_; }
  std::optional<qint64> selectedCustomerId() const { return selectedCustomerId_; }
  double checkedTotalAmount() const { return checkedTotalAmount_; }
  int checkedItemCount() const { return checkedItemCount_; }
  bool loading() const { return loading_ > 0; }
  const QList<DocumentCostResultModel>& documentCosts() const { return costs_; }
  const QList<ExpenseHistoryData>& expenseHistory() const { return expenseHistory_; }
  const QList<DocumentVatHistoryResultModel>& vatHistory() const { return vatHistory_; }
  const QList<DocumentVatHistoryResultModel>& vatSaleHistory() const { return vatSaleHistory_; }

  // The choice dialogs; a tap outside them chooses nothing.
  ControllerTask<> showCreateDialog();
  ControllerTask<> showVatSaleDialog(std::vector<Choice> choices, bool showVatList = true);
  void navigateToDocumentVatList(bool showVatList = true);
  ControllerTask<> navigateToManagePage();
  ControllerTask<> navigateToManagePageFromVatList();

  // The form state the paths into the form reset, and the fetches they start.
  void clearData(bool clearItemList = true, bool setDate = true);
  ControllerTask<> getDocumentNumber(QString shortCode);
  ControllerTask<> getDocumentVatNumber(QString shortCode);
  ControllerTask<> getDocumentCost();
  ControllerTask<> getDocumentHistory();
  ControllerTask<> getDocumentVatHistory();
  ControllerTask<> getDocumentVatSaleHistory();

  // Today's date text of the date fields ("16 ธันวาคม 2569").
  static QString todayText();

  // ---- The document form (expense and VAT sale documents) ----
  const std::vector<DocumentItem>& documentItems() const { return items_; }
  const QList<Asset>& assets() const { return assets_; }
  int priceType() const { return priceType_; }
  double withholdingTaxPercent() const { return withholdingTaxPercent_; }
  QString customerName() const { return customerName_; }
  QString withholdingTaxAmountText() const { return withholdingText_; }
  QString evidenceImagePath() const { return evidenceImagePath_; }
  bool canCreateDocument() const { return canCreate_; }
  bool submitted() const { return submitted_; }
  bool isScanRequirementMet() const { return scanRequirementMet_; }
  bool isSkipTransaction() const { return skipTransaction_; }
  QVariantMap formView() const;
  ExpenseFigures figures() const;

  Q_INVOKABLE void setDocumentNumber(const QString& text);
  Q_INVOKABLE void setCustomerName(const QString& name);
  Q_INVOKABLE void setCustomer(qint64 id, const QString& name);
  Q_INVOKABLE void setPriceType(int type);
  Q_INVOKABLE void chooseWithholding(double percent);
  // The typed withholding amount; answers the text the field must show (cut back to the total).
  Q_INVOKABLE QString typeWithholding(const QString& text);
  Q_INVOKABLE void setEvidenceImagePath(const QString& path);
  // A picked evidence photo: reduced and written to a new temporary JPEG, which becomes the evidence.
  Q_INVOKABLE void takeEvidencePicture(const QString& pickedPath);
  void setSelectedDate(const QDateTime& date);
  void setSkipTransaction(bool skip);
  void setDocumentType(DocumentType type, const QString& title);

  // Lines, as the line dialog answers them. The unit price is the text as typed (separators included).
  struct LineInput {
    double quantity = 1;
    QString name;
    QString expenseType;
    QString expenseCategory;
    QString unitPriceText;
    QString description;
    double vat = 0;
    bool isAsset = false;
    std::optional<qint64> expenseProductId;
    std::optional<qint64> expenseTypeId;
    static LineInput fromVariant(const QVariant& answer);
  };
  void addLine(const LineInput& line);
  void editLine(int index, const LineInput& line);
  Q_INVOKABLE void removeLine(int index);
  // The line dialog, opened in add mode (index -1) or to edit a line; its answer adds or replaces the line.
  Q_INVOKABLE void openLineDialog(int index = -1);
  Q_INVOKABLE void confirmRemoveLine(int index);
  QVariantMap lineDialogArguments(int index) const;

  // Asset cards.
  void addAssetItem();
  Q_INVOKABLE void addAssetCard() { addAssetItem(); }
  void addAssetFirstItem(const DocumentItem& item);
  Q_INVOKABLE void setAssetName(int index, const QString& text);
  Q_INVOKABLE void setAssetPurchaseValue(int index, const QString& text);
  Q_INVOKABLE void setAssetSalvageValue(int index, const QString& text);
  Q_INVOKABLE void setAssetUsefulLife(int index, const QString& years);
  Q_INVOKABLE void setAssetImage(int index, const QString& path);
  // The card's field messages ("" when it passes), as the form shows them.
  Q_INVOKABLE QString assetSalvageMessage(int index) const;
  static QStringList usefulLifeOptions();

  // Readiness.
  bool checkAssetTotal() const;
  void checkDocumentCreateButton();
  void checkScanImgVat();
  bool hasNewScanImage() const;
  bool hasDocumentNumber() const;
  double calculateVatAdjustedTotal() const;
  bool isCTTypeAdjTotalValid() const;
  double referencedTotalBeforeVat() const;
  void setReferencedDocument(const QString& number, double totalValueBeforeVat, qint64 vatDocumentId);

  // Saving. saveTapped() is the page's save button: checks, confirmation, then the create of the kind.
  Q_INVOKABLE void saveTapped();
  Q_INVOKABLE void pickDate();
  Q_INVOKABLE void pickCounterparty();
  Q_INVOKABLE void backTapped();
  ControllerTask<> createDocumentExpense();
  ControllerTask<> createDocumentVat();
  // The body of the document on the form, with the evidence URL and asset pictures already uploaded.
  DocumentExpenseRequestModel expenseBody(const QString& evidenceUrl) const;
  DocumentVatRequestModel vatBody() const;
  // The form's date text as "yyyy-MM-dd" ("" when it cannot be read).
  QString convertToIsoDate() const;
  static QString convertToIsoDate(const QString& thaiDate);
  // The VAT sale document started without bills.
  void startWithoutBills();
  bool isSaving() const { return saving_; }

  // ---- VAT notes, receipts and the bills they are built from ----
  ControllerTask<> createDocumentVatAdj();
  DocumentVatAdjRequestModel vatAdjBody() const;
  // The receipt of the opened tax invoice (`selectedVatHistory`), numbered after it.
  ControllerTask<> createDocumentReceipt();
  DocumentReceiveModel receiptBody() const;
  void setSelectedVatHistory(std::optional<DocumentVatHistoryResultModel> document);
  void setReceiveDate(std::optional<QDate> day) { receiveDate_ = day; }
  // The day window of the bill list: 1, 7 or 30 days ending on `base` (1: the picked day when there is one).
  struct DayWindow {
    QDate from;
    QDate to;
  };
  static DayWindow transactionWindow(int selectedDay, QDate base, std::optional<QDate> searchDay);
  int selectedDay() const { return selectedDay_; }
  void setSelectedDay(int days) { selectedDay_ = days; }
  // A burst of changes gives one fetch, 500 ms of the Clock after the last.
  void getDocumentTransWithDebounce(QString keyword = {});
  ControllerTask<> getDocumentTransactionList(std::optional<QDate> dateFrom, std::optional<QDate> dateTo, QString keyword);
  const DocumentVatListResultModel& documentVatList() const { return documentVatList_; }

  // ---- The checked bill lines of the bill list ----
  // A sale flow is one of the three VAT sale kinds; any other kind picks purchase bills.
  bool isSaleFlow() const { return isSaleVat(); }
  // Whether a line may be checked now: not on a tax document, not the walk-in customer's (purchase), and
  // of the customer already checked (sale: bills without customer id go together). A checked line can
  // always be unchecked.
  bool canCheckLine(const WeighingResponseList& bill, const WeighingItemResponseList& line) const;
  // A tap on line `line` of bill `bill` of day `day` of the list; a line that may not change is left.
  void toggleLine(int day, int bill, int line);
  void addDocumentList(const WeighingItemResponseList& line);
  void clearCalUser();
  void clearCheckButton();
  void checkIfAnyItemChecked();
  // The purchase-VAT record of the checked lines ("รับ VAT ซื้อ").
  void initData();
  void recordPurchaseVat();
  // The VAT sale document of the checked lines ("ออก VAT ขาย").
  void startFromCheckedLines();

  // ---- The bill list page ----
  // The page's start, once per push: an empty list, the day window 1 and a fetch after the debounce.
  Q_INVOKABLE void init();
  QVariantMap vatListView() const;
  Q_INVOKABLE void chooseDayWindow(int days);
  Q_INVOKABLE void searchTransactions(const QString& keyword);
  // Pull to refresh: the lines go and the list is fetched again after the debounce.
  Q_INVOKABLE void refreshTransactions();
  Q_INVOKABLE void pickSearchDate();
  Q_INVOKABLE void tapLine(int day, int bill, int line) { toggleLine(day, bill, line); }
  Q_INVOKABLE void toggleBillExpanded(int day, int bill);
  Q_INVOKABLE void purchaseTapped() { recordPurchaseVat(); }
  Q_INVOKABLE void saleTapped() { startFromCheckedLines(); }
  Q_INVOKABLE void skipTapped() { startWithoutBills(); }
  static QString unitText(const std::optional<QString>& unit);

  // ---- The history lists ----
  QVariantMap expenseHistoryView() const;
  QVariantMap vatHistoryView() const;
  // A tapped row: the document opened into the controller, then its detail page.
  Q_INVOKABLE void openExpenseHistory(int index);
  Q_INVOKABLE void openVatHistory(int index);
  Q_INVOKABLE void pickExpenseHistoryDay() { launch(selectedDateHistory()); }
  Q_INVOKABLE void pickVatHistoryDay() { launch(selectedVatHistoryDate()); }
  // The app bar's back: the next visit starts on today.
  Q_INVOKABLE void leaveHistory(bool vat);
  // The form lines of a stored document: every stored line, de-duplicated by its id only; `keepIds` gives
  // each line its stored id, `keepNotes` its note.
  static std::vector<DocumentItem> expenseLines(const ExpenseHistoryData& document, bool keepIds, bool keepNotes);
  // The opened document's PDF (the VAT one as its receipt when `receipt`), saved to Downloads and shown
  // there; false when it could not be made or saved ("Error printing PDF: " / "Error sharing PDF: ").
  ControllerTask<bool> printExpensePdf();
  ControllerTask<bool> printVatPdf(bool receipt);
  // The withholding-tax certificate of the opened expense document: the template filled, written to the
  // Documents folder as "filled_tax_form.pdf" (replacing the last one), then copied to Downloads and shown
  // there. The written file, or none when a step failed: the error is logged ("Error: ") and shown.
  ControllerTask<std::optional<QString>> fillPdfForm();

  // ---- The note page: the day's sale documents a note may reference ----
  QVariantMap vatNoteView() const;
  Q_INVOKABLE void pickNoteDay() { launch(selectedVatDate()); }
  // A tapped document: the note prepared on the form from it, then the form.
  Q_INVOKABLE void startNote(int index);
  Q_INVOKABLE void leaveNotePage();
  ControllerTask<> getDocumentVatAdjNumber(QString shortCode);

  // ---- Receipt scan ----
  // A picked picture: compressed into a temporary JPEG, then read by the scan service.
  Q_INVOKABLE void scanPicture(const QString& pickedPath);
  ControllerTask<> scanReceiptAndFill(QString file);
  void applyScanResult(const ScanReceiptResult& result, const QString& file);

  // ---- Saved expense documents: edit and delete ----
  const std::optional<ExpenseHistoryData>& selectedExpenseHistory() const { return selectedExpenseHistory_; }
  void setSelectedExpenseHistory(std::optional<ExpenseHistoryData> document) { selectedExpenseHistory_ = std::move(document); }
  // The form prepared from the opened document for its edit page (every stored line kept, by id).
  void prepareExpenseEdit();
  DocumentExpenseEditModel expenseEditBody(const QString& evidenceUrl) const;
  ControllerTask<> editDocumentExpense();
  // Each answers whether the server took it; a failure is shown.
  ControllerTask<bool> deleteDocumentHistoryById();
  ControllerTask<bool> deleteDocumentHistoryItemById(qint64 itemId);
  ControllerTask<bool> deleteDocumentVatHistoryById();

  // ---- The stored documents' pages ----
  QVariantMap expenseDetailView() const;
  QVariantMap vatDetailView() const;
  QVariantMap editView() const;
  QString evidenceAddress() const;
  // A non-empty text that parses as a URI with the scheme http or https (in any case).
  static bool isHttpUrl(const QString& text);
  // The three price types' texts, in their order (0 NO_VAT, 1 INCLUDED_VAT, 2 NOT_INCLUDE_VAT).
  static QStringList priceTypeLabelTexts();
  // The detail pages' buttons by their "action": "evidence", "edit", "delete" (expense); "receipt",
  // "cancel" (VAT). An inactive button's action does nothing.
  Q_INVOKABLE void expenseDetailAction(const QString& action);
  Q_INVOKABLE void vatDetailAction(const QString& action);
  ControllerTask<> deleteExpenseFromDetail();
  ControllerTask<> cancelVatFromDetail();
  ControllerTask<> issueReceiptFromDetail();
  // The edit page. Removals stay local until a save: the header goes first (PUT), the removed lines are
  // deleted after it was stored; the flags are reset on success only.
  bool isEdited() const { return edited_; }
  const QList<qint64>& removedItemIds() const { return removedItemIds_; }
  Q_INVOKABLE void editNumber(const QString& text);
  Q_INVOKABLE void editPriceType(int type);
  Q_INVOKABLE void editWithholding(double percent);
  Q_INVOKABLE QString editTypedWithholding(const QString& text);
  Q_INVOKABLE void editEvidence(const QString& pickedPath);
  Q_INVOKABLE void editPickSeller();
  Q_INVOKABLE void editRemoveLine(int index) { launch(removeEditLine(index)); }
  Q_INVOKABLE void editSave() { launch(saveEdit()); }
  Q_INVOKABLE void editBack();
  ControllerTask<> removeEditLine(int index);
  ControllerTask<> saveEdit();
  // The preview's capture: the picture is written to this temporary file, then copied to Downloads.
  Q_INVOKABLE QString capturedEvidencePath() const;
  Q_INVOKABLE void shareCapturedEvidence() { launch(shareCapture()); }
  ControllerTask<bool> shareCapture();

  // ---- Day pickers of the histories, the note page and the receipt ----
  // The form's picker (`setDatePicker`) or the bill list's (`searchDate`); answers the picked day.
  ControllerTask<std::optional<QDate>> selectedCalendar(bool setDatePicker = true);
  ControllerTask<> selectedDateHistory();
  ControllerTask<> selectedVatHistoryDate();
  ControllerTask<> selectedReceiveDateHistory();
  ControllerTask<> selectedVatDate();
  // The expense or VAT history of the menu: today's, whatever day was shown before.
  void openExpenseHistoryToday();
  void openVatHistoryToday();

  // ---- The opened stored VAT document ----
  struct VatHistoryTotals {
    double totalWithVAT = 0;
    double totalWithoutVAT = 0;
    double vatCalTotal = 0;
  };
  const QList<VatHistoryItem>& vatHistoryItems() const { return vatHistoryItems_; }
  void setVatHistoryItems(QList<VatHistoryItem> items) { vatHistoryItems_ = std::move(items); }
  VatHistoryTotals calTotalAmountWithVATHistory() const;
  double getTotalAmountWithVATHistory() const;
  double getTotalAmountWithoutVATHistory() const;
  static bool isVatTypeByType(const QString& type);
  void filterVatHistory();
  const QList<DocumentVatHistoryResultModel>& filteredVatSaleHistory() const { return filteredVatSaleHistory_; }
  const std::optional<DocumentVatHistoryResultModel>& selectedVatHistory() const { return selectedVatHistory_; }

  // ---- Small dialogs of the form ----
  // A tap on a line: a note shows the VAT list of its lines.
  Q_INVOKABLE void lineTapped(int index);
  QVariantList vatDialogRows() const;
  Q_INVOKABLE void showAssetInfo();

 signals:
  void documentChanged();
  void loadingChanged();
  void formChanged();
  void historyChanged();
  void transactionsChanged();

 protected:
  void onInit() override;

 private:
  static QVariantList entries(const std::vector<MenuEntry>& menu);
  void press(const std::vector<MenuEntry>& menu, int index);
  void initMainMenu();
  void initExpenseMenu();
  void initVatMenu();
  void recordReceipt();
  void setDocument(DocumentType type, const QString& title);
  qint64 branch() const;
  QString todayIso() const;
  void setBusy(int step);
  void formTouched();
  void takeNumber(const Result<DocumentNumberResultModel>& number);
  ControllerTask<> confirmAndSave();
  ControllerTask<> sendExpense(bool watermark);
  ControllerTask<> sendVat();
  ControllerTask<> sendVatAdj();
  ControllerTask<> askLine(int index);
  ControllerTask<> askRemoveLine(int index);
  ControllerTask<> askExit();
  ControllerTask<> pickCustomer();
  ControllerTask<> askDate();
  ControllerTask<> keepEvidence(QString pickedPath);
  ControllerTask<> showError(QString message);
  ControllerTask<> sendEdit(bool watermark);
  ControllerTask<bool> confirmReplaceItems();
  ControllerTask<bool> deleteAnswered(Result<ApiResponse> answer);
  ControllerTask<bool> confirmDetail(QVariantMap arguments);
  ControllerTask<> deleteEditedRemovals();
  ControllerTask<> showVatDialog();
  ControllerTask<> showAssetInfoMessage();
  ControllerTask<> keepScanPicture(QString pickedPath);
  // The bill line at day/bill/line of the list, or null.
  WeighingItemResponseList* lineAt(int day, int bill, int line, WeighingResponseList** billOut);
  ControllerTask<> showDuplicate();
  ControllerTask<> showSaved();
  // The create answer: true when the document is stored (also when a resent request found it stored).
  ControllerTask<bool> handleCreateAnswer(Result<ApiResponse> answer, QString documentId, double total);
  ControllerTask<bool> storedAlready(QString documentId, double total);
  bool guardRunning() const;
  void startGuard();
  bool isSaleVat() const;
  bool isNote() const;
  QString shortCode() const;

  Services s_;
  std::vector<MenuEntry> menuMain_;
  std::vector<MenuEntry> menuExpense_;
  std::vector<MenuEntry> menuVatSale_;
  std::vector<Choice> documentExpenseMenus_;
  std::vector<Choice> documentVatSaleMenus_;
  std::vector<Choice> documentVatNoteMenus_;
  bool vatSaleMenusWritten_ = false;
  bool vatNoteMenusWritten_ = false;

  DocumentType documentType_ = DocumentType::others;
  QString documentTitle_;
  QString documentNumber_;
  QString documentDate_;
  QString searchDateText_;
  QDateTime selectedDate_;
  QDateTime searchDate_;
  std::optional<qint64> customerId_;
  std::optional<qint64> selectedCustomerId_;
  double checkedTotalAmount_ = 0;
  int checkedItemCount_ = 0;
  int loading_ = 0;
  QList<DocumentCostResultModel> costs_;
  QList<ExpenseHistoryData> expenseHistory_;
  QList<DocumentVatHistoryResultModel> vatHistory_;
  QList<DocumentVatHistoryResultModel> vatSaleHistory_;

  std::vector<DocumentItem> items_;
  QList<Asset> assets_;
  QStringList assetNames_, assetPurchaseTexts_, assetSalvageTexts_, assetUsefulLives_, assetImagePaths_;
  int priceType_ = 0;
  double withholdingTaxPercent_ = 0;
  QString withholdingText_;
  QString customerName_;
  QString evidenceImagePath_;
  QString refDocument_;
  double refTotalBeforeVat_ = 0;
  qint64 refVatDocumentId_ = 0;
  bool canCreate_ = false;
  bool submitted_ = false;
  bool scanRequirementMet_ = true;
  bool skipTransaction_ = false;
  bool numberFailed_ = false;
  std::optional<bool> applyWatermark_;
  qint64 guardUntilMs_ = 0;
  bool saving_ = false;
  std::optional<DocumentVatHistoryResultModel> selectedVatHistory_;
  std::optional<QDate> receiveDate_;
  int selectedDay_ = 1;
  DocumentVatListResultModel documentVatList_;
  std::unique_ptr<ClockTimer> transactionDebounce_;
  bool loadingTransaction_ = false;
  std::optional<ExpenseHistoryData> selectedExpenseHistory_;
  bool edited_ = false;
  QList<qint64> removedItemIds_;
  QList<VatHistoryItem> vatHistoryItems_;
  QList<DocumentVatHistoryResultModel> filteredVatSaleHistory_;
  QString transactionKeyword_;
  QList<QString> collapsedBills_;
  ControllerTask<> pickAndFetchSearchDay();
};

}  // namespace vantora
