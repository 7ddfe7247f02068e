#pragma once
// "/qc-check": the QC of one bill line. The inspector picks a result, may change the deduction (held within
// what the line weighed), writes a remark and adds up to six photos; the save sends the result with its
// photos, then the bill edit of the line, then updates the held copy, and returns true to the detail.
#include "app/core/controller_task.h"
#include "app/modules/qc/models/qc_records.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class IImageFileChooser;
class INavigator;
class IQcService;
class IShopSession;
class IVaultService;

// What one result writes for the line, and into the held copy (the same text and value).
struct QcLineOutcome {
  QString deductName;
  double deductVolume = 0;
  double weight = 0;
  bool operator==(const QcLineOutcome&) const = default;
};

class QcCheckController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool hasLine READ hasLine CONSTANT)
  Q_PROPERTY(QString materialName READ materialName CONSTANT)
  Q_PROPERTY(QString materialImage READ materialImage CONSTANT)
  Q_PROPERTY(QString photo READ photo CONSTANT)
  Q_PROPERTY(bool inOut READ inOut CONSTANT)
  Q_PROPERTY(QString weighingInText READ weighingInText CONSTANT)
  Q_PROPERTY(QString weighingOutText READ weighingOutText CONSTANT)
  Q_PROPERTY(QString deductedText READ deductedText NOTIFY changed)
  Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
  Q_PROPERTY(QString deductText READ deductText NOTIFY changed)
  Q_PROPERTY(QString remarkText READ remarkText NOTIFY changed)
  Q_PROPERTY(QString reasonText READ reasonText CONSTANT)
  Q_PROPERTY(bool deductRowVisible READ deductRowVisible CONSTANT)
  Q_PROPERTY(QVariantList photoTiles READ photoTiles NOTIFY changed)
  Q_PROPERTY(bool addTileVisible READ addTileVisible NOTIFY changed)
  Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed)
  Q_PROPERTY(bool isSimpleApprove READ isSimpleApprove NOTIFY changed)
  Q_PROPERTY(bool passVisible READ passVisible NOTIFY changed)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)

 public:
  static constexpr qint64 kLargestKeptPhoto = 921600;
  static constexpr int kMostPhotos = 6;

  struct Services {
    std::shared_ptr<IQcService> qc;
    IShopSession& main;
    IVaultService& vault;
    IDialogs& dialogs;
    IImageFileChooser& pictures;
    INavigator& navigator;
  };
  QcCheckController(Services services, const QVariant& arguments, QObject* parent = nullptr);

  bool hasLine() const { return qcItem_.has_value(); }
  QString materialName() const;
  QString materialImage() const;
  QString photo() const;
  bool inOut() const;
  QString weighingInText() const;
  QString weighingOutText() const;
  QString deductedText() const;
  QString remainingText() const;
  QString deductText() const { return deductField_; }
  QString remarkText() const { return remarkField_; }
  QString reasonText() const { return reasonField_; }
  bool deductRowVisible() const;
  QVariantList photoTiles() const;
  bool addTileVisible() const { return keptImageUrls_.size() + newImages_.size() < kMostPhotos; }
  bool isSubmitting() const { return isSubmitting_; }
  bool landscape() const;

  double deduct() const { return deduct_; }
  QString remark() const { return remark_; }
  const QStringList& newImages() const { return newImages_; }
  const QStringList& keptImageUrls() const { return keptImageUrls_; }
  bool hasDeduct() const { return deduct_ > 0; }
  bool hasImages() const { return !newImages_.isEmpty(); }
  bool hasRemark() const { return !remark_.trimmed().isEmpty(); }
  bool isSimpleApprove() const { return !hasDeduct() && !hasImages() && !hasRemark(); }
  // The green "ผ่าน" beside the other two results, while nothing is deducted.
  bool passVisible() const { return !isSimpleApprove() && !hasDeduct(); }
  // The most the line may lose: in − out on an in/out bill, else what was weighed in; never below 0.
  double deductCeiling() const;

  // The field as typed: the part that matches digits, one point and two decimals, then held in range.
  Q_INVOKABLE void editDeduct(const QString& text);
  Q_INVOKABLE void editRemark(const QString& text);
  // A result button: the result dialog, then the save. Ignored during a save.
  Q_INVOKABLE void askResult(const QString& result);
  Q_INVOKABLE void openPhotoSources();
  Q_INVOKABLE void removeImageAt(int index);
  Q_INVOKABLE void removeExistingImageAt(int index);
  Q_INVOKABLE void back();

  ControllerTask<> submitEditQc(QString result);
  void editFailed(const QString& why);  // logged, and the cashier told to try again
  ControllerTask<> confirmResult(QString result);
  ControllerTask<> choosePhotoSource();
  ControllerTask<> pickFromGallery();
  ControllerTask<> takePhoto();
  ControllerTask<bool> showConfirmExitDialog();

  QcLineOutcome outcomeOf(const QString& result) const;
  // A photo above 921,600 bytes re-encoded to "qc_<ms>.jpg" in the temporary folder; others as they are.
  static QCoro::Task<QString> compressIfNeeded(QString path);
  static QString leadingDeductInput(const QString& text);

 signals:
  void changed();

 protected:
  void onReady() override;

 private:
  void syncDeductWithMax();
  void addPhoto(const QString& path);
  TransactionRequest editOf(const QcLineOutcome& outcome) const;
  // Whether the platform's copy of the line already carries this result (its answer was lost).
  QCoro::Task<bool> platformHolds(QcSubmitModel model, int photoCount);

  Services services_;
  std::optional<QcWeighingItem> qcItem_;
  std::optional<QcWeighingResponse> weighingResponse_;
  QString deductField_;
  QString remarkField_;
  QString reasonField_;
  double deduct_ = 0;
  QString remark_;
  QStringList newImages_;
  QStringList keptImageUrls_;
  bool isSubmitting_ = false;
  // The result the platform accepted on a save whose bill edit then failed: a retry sends only the edit.
  std::optional<QString> acceptedResult_;
};

}  // namespace vantora
