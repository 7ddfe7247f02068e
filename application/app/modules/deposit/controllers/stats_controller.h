/*
 * Holds the state of the statistics screen and exposes it to QML as read-only properties. The view
 * calls the invokable methods, which change month_ or start a load, and reads everything again on
 * the one signal stateChanged. Cards and bars live in two models owned by the controller, whose
 * pointers stay the same while their rows are replaced. Nothing is requested before onInit().
 */
#pragma once
// The member-system statistics ("/deposit-stats"): overall or for one chosen month, the four figure cards
// and a bar per kind of waste bought. Only the newest load's answer changes the screen.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/modules/deposit/models/stats_rows.h"

#include <QDate>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

class IDepositService;
class IDialogs;
class INavigator;

// The properties marked CONSTANT are read once by QML, so only values fixed for the controller's
// lifetime may carry that mark. The two models qualify because they announce their own row
// changes.
class StatsController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  Q_PROPERTY(bool hasStats READ hasStats NOTIFY stateChanged)
  Q_PROPERTY(bool monthChosen READ monthChosen NOTIFY stateChanged)
  Q_PROPERTY(QString monthChipText READ monthChipText NOTIFY stateChanged)
  Q_PROPERTY(QString wasteTitle READ wasteTitle NOTIFY stateChanged)
  Q_PROPERTY(QString totalBuyText READ totalBuyText NOTIFY stateChanged)
  Q_PROPERTY(bool wasteEmpty READ wasteEmpty NOTIFY stateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)
  Q_PROPERTY(vantora::ValueListModelBase* bars READ bars CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString allText READ allText CONSTANT)
  Q_PROPERTY(QString retryText READ retryText CONSTANT)
  Q_PROPERTY(QString noWasteText READ noWasteText CONSTANT)
  Q_PROPERTY(QString totalBuyTitle READ totalBuyTitle CONSTANT)

 public:
  // The three services are kept as references and must outlive the controller, including any load
  // or picker still waiting.
  StatsController(IDepositService& deposits, IDialogs& dialogs, INavigator& navigator, bool landscape,
                  QObject* parent = nullptr);

  bool loading() const { return loading_; }
  QString errorText() const { return error_; }
  // Turns true with the first successful load and stays true, since stats_ is replaced but not
  // emptied afterwards.
  bool hasStats() const { return stats_.has_value(); }
  bool monthChosen() const { return month_.has_value(); }
  std::optional<QDate> month() const { return month_; }
  QString monthChipText() const;
  QString wasteTitle() const;
  QString totalBuyText() const;
  // Also true before the first answer, when no bars have been built yet; a view that wants to say
  // "nothing bought" has to look at hasStats as well.
  bool wasteEmpty() const { return bars_.values().empty(); }
  ValueListModelBase* cards() { return &cards_; }
  ValueListModelBase* bars() { return &bars_; }
  const std::vector<StatCard>& cardValues() const { return cards_.values(); }
  const std::vector<WasteBar>& barValues() const { return bars_.values(); }
  bool landscape() const { return landscape_; }
  static QString title() { return QStringLiteral("สถิติ"); }
  static QString allText() { return QStringLiteral("ทั้งหมด"); }
  static QString retryText() { return QStringLiteral("ลองใหม่"); }
  static QString noWasteText() { return QStringLiteral("ไม่มีการรับซื้อ"); }
  static QString totalBuyTitle() { return QStringLiteral("ยอดรับซื้อรวม"); }

  // Choosing the month already chosen (or none when none is) loads nothing.
  void selectMonth(std::optional<QDate> month);
  // Goes through selectMonth(), so choosing "all" while it is already shown sends no request.
  Q_INVOKABLE void selectAll() { selectMonth(std::nullopt); }
  Q_INVOKABLE void pickMonth();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void openCard(int index);

  // "2 of 3" gives "67% ของสมาชิกทั้งหมด"; 0 members give 0.
  static QString soldShare(qint64 sold, qint64 total);

 signals:
  // Shared by every changing property, so one emission refreshes them all; it has to come after
  // the fields are set.
  void stateChanged();

 protected:
  void onInit() override;

 private:
  // Runs as a coroutine: members may have changed by the time it resumes, which is why the result
  // is checked against requestSeq_.
  ControllerTask<> load();
  ControllerTask<> pick();
  void show();

  IDepositService& deposits_;
  IDialogs& dialogs_;
  INavigator& navigator_;
  bool landscape_;
  std::optional<DepositStats> stats_;
  // Starts true so that a view bound before onInit() shows loading and not an empty screen.
  bool loading_ = true;
  QString error_;
  // None means the overall figures. A month from the picker is held as its first day.
  std::optional<QDate> month_;
  // Number of the newest load; it only goes up, and an answer counts only if its load still has
  // this number.
  int requestSeq_ = 0;
  ValueListModel<StatCard> cards_;
  ValueListModel<WasteBar> bars_;
};

}  // namespace vantora
