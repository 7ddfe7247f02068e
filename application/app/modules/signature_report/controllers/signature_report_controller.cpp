/*
 * Starts the pad with an empty drawing and, on confirmation, moves the drawing's PNG bytes into
 * the summary before starting its save. That order matters because editSignature takes no
 * arguments and can only work from what the setters stored. An empty drawing or an empty export
 * ends the attempt with the pad still open.
 */
#include "app/modules/signature_report/controllers/signature_report_controller.h"

#include "app/core/i_dialogs.h"
#include "app/modules/signature_report/controllers/signature_target.h"
#include "app/widget/message_util.h"

#include <QDebug>

namespace vantora {

SignatureReportController::SignatureReportController(ISignatureTarget& summary, IDialogs& dialogs, Options options,
                                                     QObject* parent)
    : Controller(parent), summary_(summary), dialogs_(dialogs), options_(std::move(options)) {}

SignatureReportController::~SignatureReportController() = default;

void SignatureReportController::onInit() { clearSignature(); }

void SignatureReportController::onReady() { clearSignature(); }

void SignatureReportController::clearSignature() {
  drawing_.clear();
  qDebug().noquote() << "Signature cleared";
}

void SignatureReportController::saveSignature() {
  if (isClosed()) return;
  if (drawing_.isEmpty()) {
    launch(MessageUtil::showErrorMessage(dialogs_, QStringLiteral("กรุณาเซ็นลายเซ็นก่อนบันทึก"),
                                         {.title = QStringLiteral("ไม่สามารถดำเนินการได้")}));
    return;
  }
  QByteArray png = drawing_.toPngBytes();
  // Stopping here keeps an empty image from replacing a signature the summary already holds.
  if (png.isEmpty()) return;
  if (options_.type == QLatin1String(kCustomer)) {
    summary_.setCustomerSignatureImage(std::move(png));
  } else {
    summary_.setStaffSignatureImage(std::move(png));
  }
  // The save belongs to the summary and runs on after the pad has closed (a launch outlives its
  // controller; only its handler would not).
  launch(summary_.editSignature());
  // The callback is optional, and calling an empty std::function would throw.
  if (options_.close) options_.close();
}

}  // namespace vantora
