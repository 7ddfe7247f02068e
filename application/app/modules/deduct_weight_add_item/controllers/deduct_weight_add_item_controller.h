#pragma once
// The form of one deduction rule ("/deduct-weight-add-item"): {"mode": "add"} creates one, {"mode": "edit",
// "data": rule} changes or deletes it. Offline the form is read-only and has no buttons.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/result.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

class ApiResponse;
class IDeductWeightService;
class IDialogs;
class INavigator;
class IOfflineState;
class IShopContext;

class DeductWeightAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isFormValid READ isFormValid NOTIFY formChanged)
  Q_PROPERTY(bool isEdit READ isEdit NOTIFY formChanged)
  Q_PROPERTY(bool offline READ offline CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString name READ name NOTIFY formChanged)
  Q_PROPERTY(QString volume READ volume NOTIFY formChanged)
  Q_PROPERTY(QString deductWeightType READ deductWeightType NOTIFY formChanged)
  // The word of the chosen type: "น้ำหนัก" for VOLUME, "เปอร์เซ็นต์" otherwise.
  Q_PROPERTY(QString typeWord READ typeWord NOTIFY formChanged)
  Q_PROPERTY(QString nameMessage READ nameMessage NOTIFY formChanged)
  Q_PROPERTY(QString volumeMessage READ volumeMessage NOTIFY formChanged)

 public:
  static constexpr int kNameLength = 50;

  struct Services {
    IDeductWeightService& service;
    const IOfflineState& offline;
    const IShopContext& shop;
    INavigator& navigator;
    IDialogs& dialogs;
    QVariant arguments;
  };

  explicit DeductWeightAddItemController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isFormValid() const { return isFormValid_; }
  bool isEdit() const { return mode_ == QLatin1String("edit"); }
  bool offline() const;
  bool landscape() const;
  QString name() const { return name_; }
  QString volume() const { return volume_; }
  QString deductWeightType() const { return deductWeightType_; }
  QString typeWord() const;
  QString nameMessage() const { return nameMessage_; }
  QString volumeMessage() const { return volumeMessage_; }
  std::optional<qint64> deductWeightId() const { return deductWeightId_; }

  // One edit of a field: what the field keeps (the name at most 50 characters, the volume its leading
  // digits with at most one point), then the checks.
  Q_INVOKABLE QString editName(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editVolume(const QString& previous, const QString& proposed);
  // A radio button: the type, then the checks again (a volume fine for VOLUME may be too much for PERCENT).
  Q_INVOKABLE void chooseType(const QString& type);
  // Every check; true when the form may be saved.
  Q_INVOKABLE bool validate();
  // The volume's check beyond "missing": the limit of the type, or none when it passes. A type that is
  // neither PERCENT nor VOLUME has no limit.
  std::optional<QString> deductVolumeValidator(const QString& text) const;

  Q_INVOKABLE void save();
  Q_INVOKABLE void remove();
  ControllerTask<> editDeductWeight();
  ControllerTask<> deleteDeductWeight();

 signals:
  void isLoadingChanged();
  void formChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool loading);
  void check();
  ControllerTask<> answer(Result<ApiResponse> response);

  Services services_;
  QString mode_ = QStringLiteral("add");
  bool isLoading_ = false;
  bool isFormValid_ = false;
  bool nameTouched_ = false;
  bool volumeTouched_ = false;
  std::optional<qint64> deductWeightId_;
  QString name_;
  QString volume_;
  QString deductWeightType_ = QStringLiteral("PERCENT");
  QString nameMessage_;
  QString volumeMessage_;
};

}  // namespace vantora
