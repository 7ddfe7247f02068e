#pragma once
// The signature pad ("/signature"): the customer or the staff member signs the bill being summarised.
// Confirming exports the drawing as PNG, hands it to the summary as the signature the route's "type"
// names ("customer"; anything else is the staff's), starts the summary's save and closes the pad.
#include "app/core/controller.h"
#include "app/widget/signature_pad.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class IDialogs;
class ISignatureTarget;

class SignatureReportController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(vantora::SignatureDrawing* drawing READ drawing CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr char kCustomer[] = "customer";

  struct Options {
    QString type;                 // the route's "type"; empty when absent
    bool landscapeLayout = false;
    std::function<void()> close;  // pops the pad with any overlays over it
  };

  SignatureReportController(ISignatureTarget& summary, IDialogs& dialogs, Options options,
                            QObject* parent = nullptr);
  ~SignatureReportController() override;

  SignatureDrawing* drawing() { return &drawing_; }
  bool landscapeLayout() const { return options_.landscapeLayout; }

  Q_INVOKABLE void clearSignature();
  Q_INVOKABLE void saveSignature();

 protected:
  void onInit() override;
  void onReady() override;

 private:
  ISignatureTarget& summary_;
  IDialogs& dialogs_;
  Options options_;
  SignatureDrawing drawing_;
};

}  // namespace vantora
