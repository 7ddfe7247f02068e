/*
 * Lets the user pick extra cameras for a main one, then saves and connects them. pickAndConnect()
 * drives the flow and awaits each step in turn: picker, save, connect. The dialog sees only labels
 * and list positions, which showSecondaryCameraPicker() translates from and back to cameras.
 */
#include "app/widget/secondary_camera_picker.h"

#include "app/core/i_dialogs.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QPointer>
#include <QVariantList>

#include <QCoro/QCoroTask>

namespace vantora {

QCoro::Task<std::optional<QList<Camera>>> showSecondaryCameraPicker(IDialogs& dialogs, QList<Camera> cameras,
                                                                    Camera main, int max, QList<Camera> initial) {
  // Row numbers in the dialog are positions in this filtered list, not in cameras, so both
  // directions of the translation must use it.
  QList<Camera> candidates;
  for (const Camera& camera : cameras) {
    if (SecondaryCameraService::canBeSecondary(camera, main)) candidates << camera;
  }
  QVariantList rows;
  QVariantList selected;
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    rows << QVariantMap{{QStringLiteral("name"), candidates[i].label()}};
    for (const Camera& chosen : initial) {
      if (chosen.isSameCamera(candidates[i])) {
        selected << int(i);
        break;
      }
    }
  }
  const QVariantMap arguments{{QStringLiteral("mainName"), main.label()},
                              {QStringLiteral("max"), max},
                              {QStringLiteral("candidates"), rows},
                              {QStringLiteral("selected"), selected}};
  auto opening = dialogs.open(QStringLiteral("SecondaryCameraPicker"), arguments);
  const QVariant answer = co_await opening;
  if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
  QList<Camera> chosen;
  // With candidates B, C, D an answer of [2, 0] yields D, B. Positions outside the list are
  // skipped, and those after the first max accepted ones are dropped.
  for (const QVariant& position : answer.toList()) {
    const int at = position.toInt();
    if (at >= 0 && at < candidates.size() && chosen.size() < max) chosen << candidates[at];
  }
  co_return chosen;
}

QCoro::Task<> pickAndConnect(SecondaryCameraService& service, IDialogs& dialogs, QList<Camera> cameras, Camera main) {
  bool any = false;
  for (const Camera& camera : cameras) any = any || SecondaryCameraService::canBeSecondary(camera, main);
  if (!any) {
    auto showing = MessageUtil::showErrorMessage(dialogs, currentLocalizations().txtSecondaryCameraNoCandidate());
    co_await showing;
    co_return;
  }
  // The service may be destroyed while the sheet is open or the choice is being saved, so it is
  // watched across those awaits.
  QPointer<SecondaryCameraService> alive(&service);
  auto picking = showSecondaryCameraPicker(dialogs, cameras, main, SecondaryCameraService::kMaxSlots,
                                           SecondaryCameraService::savedSelection(cameras, main));
  const std::optional<QList<Camera>> chosen = co_await picking;
  // An empty list still counts as an answer and is saved; only a dismissed sheet leaves the saved
  // selection untouched.
  if (!chosen) co_return;
  auto saving = SecondaryCameraService::saveSelection(main, *chosen);
  co_await saving;
  // Saving is static and needs no live service; connecting does.
  if (!alive) co_return;
  auto connecting = service.connectSaved(cameras, main);
  co_await connecting;
}

}  // namespace vantora
