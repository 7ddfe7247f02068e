#pragma once
// The one controller of every document route: the three menus, the choice dialogs and the way into each
// document kind's pages. The first document page creates it; the others share it; it goes when the route
// that created it leaves the stack, so entering the module again starts afresh.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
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
#include <optional>
#include <vector>

namespace vantora {

class IDialogs;
class IDocumentService;
class INavigator;
class IShopContext;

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

 public:
  struct Services {
    IDocumentService& documents;
    const IShopContext& shop;
    IDialogs& dialogs;
    INavigator& navigator;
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
  ControllerTask<> getDocumentCost();
  ControllerTask<> getDocumentHistory();
  ControllerTask<> getDocumentVatHistory();
  ControllerTask<> getDocumentVatSaleHistory();

  // Today's date text of the date fields ("16 ธันวาคม 2569").
  static QString todayText();

 signals:
  void documentChanged();
  void loadingChanged();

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
};

}  // namespace vantora
