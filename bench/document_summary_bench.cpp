// The document form's work on each keystroke of a 100-line document: the readiness check and the summary
// the page reads (totals, VAT, withholding, the line rows). Goal: under 2 ms a keystroke, so that no frame
// of the form takes more than 16.7 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/middleware/api/api_client.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/recording_navigator.h"

namespace {

using namespace vantora;

void BM_DocumentSummaryPerKeystroke(benchmark::State& state) {
  int argc = 0;
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
  (void)app;
  test::FixedTokenSource tokens;
  DocumentService service(tokens, ApiClient::instance());
  FakeShopSession shop;
  test::FakeDialogs dialogs;
  test::RecordingNavigator navigation;
  // Never initialised: nothing is asked of the server.
  DocumentController c({service, shop, dialogs, navigation, shop});
  c.setDocumentType(DocumentType::uploadReceipt, QStringLiteral("บันทึกใบเสร็จที่ได้มา"));
  c.setDocumentNumber(QStringLiteral("UR0001"));
  c.setCustomerName(QStringLiteral("ร้านเอ"));
  c.setPriceType(1);
  for (int i = 0; i < 100; ++i) {
    DocumentController::LineInput line;
    line.name = QStringLiteral("รายการ %1").arg(i);
    line.quantity = 1 + i % 3;
    line.unitPriceText = QStringLiteral("1,%1.25").arg(100 + i);
    line.vat = i % 2 ? 7 : 0;
    line.expenseType = QStringLiteral("ค่าขนส่ง");
    c.addLine(line);
  }
  c.chooseWithholding(-1);
  QString typed;
  for (auto _ : state) {
    typed = typed.size() > 4 ? QString() : typed + QLatin1Char('1');
    benchmark::DoNotOptimize(c.typeWithholding(typed));
    const QVariantMap form = c.formView();
    benchmark::DoNotOptimize(form.size());
  }
}
BENCHMARK(BM_DocumentSummaryPerKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
