#pragma once
// "/qc-detail": one bill under QC with its lines and each line's result. A line passes at once (quick pass)
// or opens the full check; once every line has a result the bill's QC is confirmed, which leaves a fresh
// waiting list over the first route.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/qc/models/qc_detail_rows.h"
#include "app/modules/qc/models/qc_records.h"

#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class INavigator;
class IQcService;
class IShopSession;
class IVaultService;

class QcDetailController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool hasResponse READ hasResponse NOTIFY changed)
  Q_PROPERTY(QString billCode READ billCode NOTIFY changed)
  Q_PROPERTY(QString staffName READ staffName NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString carNumber READ carNumber NOTIFY changed)
  Q_PROPERTY(bool carVisible READ carVisible NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(bool isFromNotification READ isFromNotification CONSTANT)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(bool confirmBarVisible READ confirmBarVisible NOTIFY changed)
  Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)

 public:
  struct Services {
    std::shared_ptr<IQcService> qc;
    IShopSession& main;
    IVaultService& vault;
    IDialogs& dialogs;
    INavigator& navigator;
  };
  QcDetailController(Services services, const QVariant& arguments, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool hasResponse() const { return response_.has_value(); }
  QString billCode() const;
  QString staffName() const;
  QString customerName() const;
  QString carNumber() const;
  bool carVisible() const { return !carNumber().isEmpty(); }
  QString dateText() const;
  bool isFromNotification() const { return isFromNotification_; }
  // Every line has a known result.
  bool canConfirm() const;
  bool confirmBarVisible() const { return !isLoading_ && !(isFromNotification_ && items_.isEmpty()); }
  bool emptyVisible() const { return !isLoading_ && items_.isEmpty(); }
  bool landscape() const;
  ValueListModelBase* rows() { return &rows_; }
  const std::vector<QcDetailRow>& detailRows() const { return rows_.values(); }
  const std::optional<QString>& code() const { return code_; }
  const QList<QcWeighingItem>& items() const { return items_; }

  Q_INVOKABLE void quickPass(int row);
  Q_INVOKABLE void openCheck(int row);
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void back();

  ControllerTask<> getQcTransactionByCode(QString code);
  ControllerTask<> submit(qint64 lineId, QString deductName, double deductVolume);
  ControllerTask<> confirmQc();
  // Leaves the screen without a result when the user chooses "ออก"; whether it left.
  ControllerTask<bool> showConfirmExitDialog();
  ControllerTask<> openCheckOf(int row);
  void clearData();

  // The rows of the bill's lines (`weightType` of the bill decides the weight labels).
  static std::vector<QcDetailRow> rowsOf(const QList<QcWeighingItem>& items, const QString& weightType);
  // "5 มีนาคม 2568 14:05 น." in local time; "-" without a time.
  static QString createdText(std::optional<qint64> createdAt);

 signals:
  void changed();

 protected:
  void onInit() override;
  void onReady() override;

 private:
  void setLoading(bool loading);
  void setBill(std::optional<QcWeighingResponse> bill);

  Services services_;
  std::optional<QString> code_;
  bool isFromNotification_ = false;
  bool isLoading_ = false;
  std::optional<QcWeighingResponse> response_;
  QList<QcWeighingItem> items_;
  ValueListModel<QcDetailRow> rows_;
};

}  // namespace vantora
