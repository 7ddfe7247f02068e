// The customer list's own view with 2,500 customers (the large shop's count; offline, from the home's
// list), scrolled from top to bottom one step per frame in a real window: the longest frame of the scroll
// (the gap between two frames shown), the median and the 99th percentile. Goal: no frame over 16.7 ms
// (one 60 Hz frame). The anchor scrolls a plain Qt Quick list of 2,500 rows of a name and a chip in the
// same window the same way: what the machine and the rasteriser give any list. A list whose parts warn
// while it loads or scrolls (a delegate or footer that cannot be made) is no measurement: the case fails.
//   scripts/xvfb-test build/bench_customer_list_scroll --benchmark_counters_tabular=true
#include "bench_waits.h"
#include "app/core/i_dialogs.h"
#include "app/helper/size_helper.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/modules/customer/controllers/customer_add_controller.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/shared/services/customer_tag_service.h"
#include "bench_navigator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace vantora;
using vantora::bench::percentile;

// The list is the root object itself, so the plain case scrolls the root without searching for it.
// Rows of 52 px make 2500 * 52 = 130,000 px of content. In a 690 px high window the last contentY
// is 129,310, which at 40 px a frame takes 3,233 steps: about 54 s at 60 Hz, just inside the 60 s
// limit of a turn.
const char kPlainList[] = R"(
import QtQuick
ListView {
    id: list
    objectName: "customerList"
    clip: true
    model: 2500
    delegate: Rectangle {
        required property int index
        width: ListView.view.width
        height: 52
        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 140
            elide: Text.ElideRight
            text: "ลูกค้า " + (parent.index + 1) + " ถนนเพชรบุรี"
            font.pixelSize: 15
            font.bold: true
        }
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 96
            height: 28
            radius: 14
            color: "#324C7B"
            Text { anchors.centerIn: parent; text: "ลูกค้าทั่วไป"; color: "white"; font.pixelSize: 12 }
        }
    }
}
)";

// The controller is a required property: it has to be given before the page is loaded, or the page
// is not created.
const char kPage[] = R"(
import QtQuick
import Vantora
Item {
    id: page
    required property CustomerAddController controller
    CustomerAddView { anchors.fill: parent; controller: page.controller }
}
)";

// Offline the list asks nothing of these.
class NoCustomers final : public ICustomerService {
 public:
  QCoro::Task<Result<CustomerSearchResponse>> searchCustomer(QString, CustomerSearchOptions) override {
    co_return Result<CustomerSearchResponse>::success(CustomerSearchResponse());
  }
  QCoro::Task<Result<ApiResponse>> addCustomer(Customer) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> editCustomer(Customer) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<ApiResponse>> deleteCustomer(qint64) override { co_return Result<ApiResponse>::success(ApiResponse()); }
  QCoro::Task<Result<UploadImageResponse>> uploadCustomerImage(QString) override {
    co_return Result<UploadImageResponse>::success(UploadImageResponse());
  }
  QCoro::Task<ApiResponse> scanIdCard(QString) override { co_return ApiResponse(); }
  QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64) override { co_return std::shared_ptr<const Json>(); }
};
class NoTags final : public ICustomerTagService {
 public:
  QCoro::Task<Result<std::vector<CustomerTag>>> getUsableTags() override {
    co_return Result<std::vector<CustomerTag>>::success({});
  }
  QCoro::Task<Result<std::vector<CustomerTag>>> setTagsOfCustomer(qint64, std::vector<qint64>) override {
    co_return Result<std::vector<CustomerTag>>::failure(ResultStatus::NoAnswer, std::nullopt, QString());
  }
};
class NoDialogs final : public IDialogs {
 public:
  // Ends at once with an invalid QVariant, so a caller awaiting an answer is not held up.
  QCoro::Task<QVariant> open(const QString&, const QVariantMap&) override { co_return QVariant(); }
  void snack(const QString&) override {}
  void closeAll() override {}
};

// Ids run from 1 to n and the grades take turns by id % 3: 1 is RECURRING, 2 is VIP, 3 is NORMAL.
std::vector<Customer> customers(int n) {
  static const char* const grades[] = {"NORMAL", "RECURRING", "VIP"};
  std::vector<Customer> all;
  for (int i = 1; i <= n; ++i) {
    Customer c;
    c.id = i;
    c.name = QStringLiteral("ลูกค้า %1 ถนนเพชรบุรี").arg(i);
    // Padded to eight digits after the 08, so every number has ten: id 2500 gives 0800002500.
    c.tel = QStringLiteral("08%1").arg(i, 8, 10, QLatin1Char('0'));
    c.grade = QString::fromLatin1(grades[i % 3]);
    c.isCustomer = true;
    // Every seventh customer has an app user, so the rows are not all alike: id 7 gets 9007. Of
    // 2,500 customers 357 have one.
    if (i % 7 == 0) c.appUserId = 9000 + i;
    all.push_back(std::move(c));
  }
  return all;
}

// The QML engine's warnings while a case runs (a component that cannot be made, a binding error), the first
// of them kept.
struct ScrollWarnings {
  // Shared by both cases, so each case sets it to 0 before it loads its list.
  static inline int count = 0;
  static inline QString first;
  // The handler that was installed before this one; messages are passed on to it, so counting
  // hides none of them.
  static inline QtMessageHandler previous = nullptr;
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A message counts as QML's when its text holds "qml" in any letter case, or when the source
    // file it names holds ".qml".
    const bool fromQml = message.contains(QLatin1String("qml"), Qt::CaseInsensitive) ||
                         (context.file && QByteArray(context.file).contains(".qml"));
    if ((type == QtWarningMsg || type == QtCriticalMsg) && fromQml) {
      // Only the first warning after a reset is kept; it becomes the text of the case's error.
      if (count++ == 0) first = message;
    }
    if (previous) previous(type, context, message);
  }
};

// Scrolls `list` from top to bottom one step per frame, each benchmark turn, and puts the frame gaps
// into the state's counters.
void scrollToTheEnd(benchmark::State& state, QQuickView& view, QQuickItem* list) {
  // Half a second of events before the first gap is taken, so that the frames of loading and first
  // showing stay out of the figures. Warnings raised meanwhile still count.
  QElapsedTimer warm;
  warm.start();
  while (warm.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  std::vector<double> gaps;
  QElapsedTimer clock;
  qint64 last = -1;
  // The scroll drives itself: each swapped frame records its gap and moves the list, which calls
  // for the next frame. With the view as context the step runs on the view's thread, also when the
  // signal comes from a render thread, so the captured locals need no lock.
  const auto stepping = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) gaps.push_back(static_cast<double>(now - last) / 1e6);
    last = now;
    // One step a frame: a brisk flick's speed.
    const double y = list->property("contentY").toDouble() + 40;
    list->setProperty("contentY", y);
  });
  for (auto _ : state) {
    list->setProperty("contentY", 0.0);
    // No previous frame: the jump back to the top is not counted as a gap.
    last = -1;
    clock.start();
    // The furthest contentY, read once per turn, so a content height that changes during the
    // scroll does not move the goal.
    const double end = list->property("contentHeight").toDouble() - list->height();
    while (list->property("contentY").toDouble() < end && clock.elapsed() < 60000) {
      // Steps happen only when a frame is swapped. At the top nothing has changed yet, so without
      // this request no first frame would come and the scroll would not begin.
      view.update();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
  }
  // The step refers to locals of this function, so it must not outlive them.
  QObject::disconnect(stepping);
  // Checked after the scroll, because a delegate may be made, and fail, only when its row comes
  // into view.
  if (ScrollWarnings::count > 0) {
    const std::string why = ("the list warned while it loaded or scrolled: " + ScrollWarnings::first).toStdString();
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["frames"] = static_cast<double>(gaps.size());
  state.counters["frame_median_ms"] = percentile(gaps, 50);
  state.counters["frame_p99_ms"] = percentile(gaps, 99);
  state.counters["frame_max_ms"] = gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end());
  state.counters["frames_over_16_7"] =
      static_cast<double>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 16.7; }));
}

void BM_ScrollTheCustomerList(benchmark::State& state) {
  ScrollWarnings::count = 0;
  NoCustomers service;
  NoTags tags;
  NoDialogs dialogs;
  bench::StayingNavigator navigator;
  // The controller's callable refers to this list and returns a copy at each call, so the list is
  // declared first and outlives the controller.
  const std::vector<Customer> all = customers(2500);
  CustomerAddController controller(service, tags, {[] { return true; }, [&all] { return all; }, [] { return false; }},
                                   navigator, dialogs, QVariant());
  LifecycleAccess::start(controller);

  QTemporaryDir dir;
  QFile qml(dir.path() + QStringLiteral("/Page.qml"));
  qml.open(QIODevice::WriteOnly);
  qml.write(kPage);
  // Closed before loading, so the whole text is on disk when the engine reads it.
  qml.close();
  // Declared after the controller and so destroyed before it: the page's bindings never see a
  // controller that is gone.
  QQuickView view;
  // Lets the page's "import Vantora" be found among the program's resources.
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)}});
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(360, 690);
  SizeHelper::setWindow(&view);
  view.setSource(QUrl::fromLocalFile(qml.fileName()));
  if (view.status() != QQuickView::Ready) {
    state.SkipWithError("the list did not load");
    return;
  }
  view.show();
  QQuickItem* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("customerList"));
  if (!list || controller.customerCount() != 2500) {
    state.SkipWithError("the 2,500 rows are not on the list");
    return;
  }
  // A footer that could not be made leaves this null; the case then stops before it spends a
  // minute scrolling.
  if (!list->property("footerItem").value<QQuickItem*>()) {
    state.SkipWithError("the list's loading row (its footer) was not made");
    return;
  }
  scrollToTheEnd(state, view, list);
  state.counters["rows"] = controller.customerCount();
  LifecycleAccess::close(controller);
}
// One iteration is a whole scroll, so the reported time is the scroll's length; the frame figures
// are in the counters.
BENCHMARK(BM_ScrollTheCustomerList)->Unit(benchmark::kMillisecond)->Iterations(1);

// Uses the same window size and the same stepping as the customer list, so the two cases' counters
// can be set side by side.
void BM_ScrollAPlainQtList(benchmark::State& state) {
  ScrollWarnings::count = 0;
  QTemporaryDir dir;
  QFile qml(dir.path() + QStringLiteral("/Plain.qml"));
  qml.open(QIODevice::WriteOnly);
  qml.write(kPlainList);
  qml.close();
  QQuickView view;
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(360, 690);
  view.setSource(QUrl::fromLocalFile(qml.fileName()));
  if (view.status() != QQuickView::Ready) {
    state.SkipWithError("the plain list did not load");
    return;
  }
  view.show();
  scrollToTheEnd(state, view, view.rootObject());
  state.counters["rows"] = view.rootObject()->property("count").toDouble();
}
BENCHMARK(BM_ScrollAPlainQtList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
  QQuickStyle::setStyle(QStringLiteral("Material"));
  // Takes Qt's own options out of argv first, so the check for unrecognized arguments below does
  // not reject them.
  QGuiApplication app(argc, argv);
  ScrollWarnings::previous = qInstallMessageHandler(&ScrollWarnings::handle);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
