#pragma once
// "/bill-detail" and "/bill-detail-setting": the receipt header and footer texts the server keeps per
// branch. The menu picks the weigh type; the editor (on the same controller) edits its four texts.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/bill_detail/models/bill_setting.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class IBillDetailService;
class IDialogs;
class INavigator;
class IShopSession;

class BillDetailController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(QVariantList menu READ menu CONSTANT)
  Q_PROPERTY(QString weighTitle READ weighTitle NOTIFY formChanged)
  Q_PROPERTY(QString topBillBuyer READ topBillBuyer WRITE setTopBillBuyer NOTIFY formChanged)
  Q_PROPERTY(QString bottomBillBuyer READ bottomBillBuyer WRITE setBottomBillBuyer NOTIFY formChanged)
  Q_PROPERTY(QString topBillSeller READ topBillSeller WRITE setTopBillSeller NOTIFY formChanged)
  Q_PROPERTY(QString bottomBillSeller READ bottomBillSeller WRITE setBottomBillSeller NOTIFY formChanged)
  Q_PROPERTY(bool isValid READ isValid NOTIFY formChanged)
  // The four field labels (buy header, buy footer, sell header, sell footer) with the weigh type's title.
  Q_PROPERTY(QStringList labels READ labels NOTIFY formChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr int kHeaderMaxLength = 50;
  static constexpr int kFooterMaxLength = 100;
  static constexpr int kFooterMaxLines = 5;
  static inline const QString kSaveFailed = QStringLiteral("บันทึกข้อมูลไม่สำเร็จกรุณาตรวจสอบ!");
  static inline const QString kNoAnswer = QStringLiteral("ไม่ได้รับการตอบกลับจากเซิร์ฟเวอร์ กรุณาตรวจสอบการเชื่อมต่อ");

  BillDetailController(IBillDetailService& service, IShopSession& main, IDialogs& dialogs, INavigator& navigator,
                       QObject* parent = nullptr);

  bool isLoading() const { return loading_; }
  QVariantList menu() const;
  ReportWeighType weighType() const { return weighType_; }
  QString weighTitle() const;
  QString topBillBuyer() const { return topBuyer_; }
  QString bottomBillBuyer() const { return bottomBuyer_; }
  QString topBillSeller() const { return topSeller_; }
  QString bottomBillSeller() const { return bottomSeller_; }
  void setTopBillBuyer(const QString& text);
  void setBottomBillBuyer(const QString& text);
  void setTopBillSeller(const QString& text);
  void setBottomBillSeller(const QString& text);
  bool isValid() const { return valid_; }
  bool landscapeLayout() const;
  const BillSetting& loaded() const { return setting_; }

  // Both headers non-empty, as typed (a single space counts).
  bool validate();
  void onClear();
  // A menu tile: load the type's texts, then the editor; the texts are cleared when it closes. A failed
  // load leaves the user on the menu.
  Q_INVOKABLE void openWeighType(int menuIndex);
  ControllerTask<> openEditor(ReportWeighType type);
  // True when the texts were loaded (the editor may open).
  ControllerTask<bool> fetchData();
  Q_INVOKABLE void save();
  ControllerTask<> submitUpdateBillSetting();
  // The field labels of the editor, with the weigh type's title.
  Q_INVOKABLE QString label(int field) const;
  // The menu's columns for a window this wide: six in the landscape layout, three otherwise.
  Q_INVOKABLE int columnsFor(qreal windowWidth) const;
  QStringList labels() const;
  // "กรุณาระบุ" and the label for an empty header `text`, once the user has typed into the field.
  Q_INVOKABLE QString headerError(int field, bool touched, const QString& text) const;

 signals:
  void loadingChanged();
  void formChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool value);
  void setText(QString& field, QString text, int maxLength, int maxLines);

  IBillDetailService& service_;
  IShopSession& main_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  bool loading_ = false;
  ReportWeighType weighType_ = ReportWeighType::ONE_TIME;
  QString topBuyer_, bottomBuyer_, topSeller_, bottomSeller_;
  bool valid_ = false;
  BillSetting setting_;
};

}  // namespace vantora
