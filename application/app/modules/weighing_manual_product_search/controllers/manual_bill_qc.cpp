// The inspector's results on the manual bill: loading them by the bill's code, laying them over the lines
// on screen, and completing the QC fields of the bill the platform answered with.
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"

#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

namespace vantora {

namespace {

// Returns the first result whose id equals either the line's transactionItemId or its own id. With
// transactionItemId 7 and id 3, results listed as 3, 7 give the one with id 3, because the order
// of the list decides and not the key. The pointer leads into the list held by qc, so it must not
// outlive that response. Null means no results are loaded or none matches.
const WeighingItemResponse* qcItemOf(const QcTransactionResponse* qc, const Weighing& line) {
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  for (const WeighingItemResponse& item : *qc->data->weighingItemResponseList) {
    if (!item.id) continue;
    if ((line.transactionItemId && *item.id == *line.transactionItemId) || (line.id && *item.id == *line.id))
      return &item;
  }
  return nullptr;
}

}  // namespace

// With the offline queue enabled, or without a weighing service, this returns before it touches
// qcTransaction_, so callers then work with whatever results were loaded earlier.
QCoro::Task<> WeighingManualProductSearchController::getQcTransactionByCode(QString code) {
  const LifetimeGuard guard = lifetimeGuard();
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) co_return;
  if (!saving_.weighing) co_return;
  setIsLoading(true);
  std::optional<QcTransactionResponse> answer;
  try {
    auto asking = saving_.weighing->getQcStatusTransactionByCode(currentBranchId(), std::move(code));
    Result<QcTransactionResponse> read = co_await asking;
    if (read) answer = std::move(read).value();
  } catch (...) {
    // The loading state is lowered before the exception travels on, but only while the controller
    // still exists.
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  if (!guard.alive()) co_return;
  // A refused read leaves the earlier results in place; only a successful one replaces the whole
  // object.
  if (answer) qcTransaction_ = std::make_shared<const QcTransactionResponse>(std::move(*answer));
  setIsLoading(false);
}

QCoro::Task<> WeighingManualProductSearchController::refreshCurrentReportFromQc() {
  const LifetimeGuard guard = lifetimeGuard();
  const QString code = currentReport_.code.value_or(QString());
  // A bill without a code cannot be looked up, so its lines stay as they are.
  if (code.isEmpty()) co_return;
  auto loading = getQcTransactionByCode(code);
  co_await loading;
  if (!guard.alive()) co_return;
  if (currentReport_.weighing) {
    for (const auto& line : *currentReport_.weighing) {
      const WeighingItemResponse* item = qcItemOf(qcTransaction_.get(), *line);
      // A line without a result keeps its QC fields. A line with one takes all of them, including
      // empty values that erase what was there.
      if (!item) continue;
      line->qcStatus = item->qcStatus;
      line->deductVolume = item->deductVolume;
      line->deductName = item->deductName;
      line->qcResultStatus = item->qcResultStatus;
      line->qcComment = item->qcComment;
      line->inspector = item->inspector;
      // Each line gets its own list, empty when the inspector sent no pictures, so the pointer is
      // never null after this.
      line->qcImageUrls = std::make_shared<QList<QString>>(item->qcImageUrls.value_or(QList<QString>{}));
    }
  }
  // The lines were changed in place through their shared pointers and currentReport_ itself was
  // not assigned, so the refresh is asked for explicitly.
  forceRefreshCurrentReport();
}

// Works on copies of the bill and its lines, so neither the argument nor the bill on screen
// changes. A bill without lines comes back as it is.
Report WeighingManualProductSearchController::_reportWithQc(const Report& bill) const {
  if (!bill.weighing || bill.weighing->isEmpty()) return bill;
  const WeighingList current = currentReport_.weighing ? *currentReport_.weighing : WeighingList{};
  Report copy = bill;
  auto lines = std::make_shared<WeighingList>();
  for (qsizetype position = 0; position < bill.weighing->size(); ++position) {
    const Weighing& line = *bill.weighing->at(position);
    std::shared_ptr<Weighing> matching;
    for (const auto& candidate : current) {
      // The line's own key must be present first, otherwise two missing ids would compare equal
      // and join unrelated lines.
      if ((line.transactionItemId && candidate->transactionItemId == line.transactionItemId) ||
          (line.id && candidate->id == line.id)) {
        matching = candidate;
        break;
      }
    }
    const WeighingItemResponse* item = qcItemOf(qcTransaction_.get(), line);
    // Without a match by id, the line at the same position on screen stands in. For position 2
    // with two lines on screen there is none, and the fallback is null.
    const std::shared_ptr<Weighing> fallback = matching ? matching : (position < current.size() ? current[position] : nullptr);
    auto filled = std::make_shared<Weighing>(line);
    // The order is the bill's own value, the line matched by id, the inspector's result, then the
    // line at the same position. The last step matters only for unmatched lines, since otherwise
    // fallback is the matched line itself.
    auto firstText = [&](std::optional<QString> own, auto field, std::optional<QString> fromQc) {
      if (own) return own;
      if (matching && (*matching).*field) return (*matching).*field;
      if (fromQc) return fromQc;
      return fallback ? (*fallback).*field : std::optional<QString>();
    };
    filled->qcStatus = firstText(line.qcStatus, &Weighing::qcStatus, item ? item->qcStatus : std::nullopt);
    filled->qcResultStatus =
        firstText(line.qcResultStatus, &Weighing::qcResultStatus, item ? item->qcResultStatus : std::nullopt);
    filled->qcComment = firstText(line.qcComment, &Weighing::qcComment, item ? item->qcComment : std::nullopt);
    filled->inspector = firstText(line.inspector, &Weighing::inspector, item ? item->inspector : std::nullopt);
    // The pictures' list is never missing on a line: an empty one takes the first non-empty list.
    if (!line.qcImageUrls || line.qcImageUrls->isEmpty()) {
      if (matching && matching->qcImageUrls && !matching->qcImageUrls->isEmpty())
        filled->qcImageUrls = std::make_shared<QList<QString>>(*matching->qcImageUrls);
      else if (item && item->qcImageUrls)
        filled->qcImageUrls = std::make_shared<QList<QString>>(*item->qcImageUrls);
      else if (fallback && fallback->qcImageUrls)
        filled->qcImageUrls = std::make_shared<QList<QString>>(*fallback->qcImageUrls);
    }
    lines->append(filled);
  }
  copy.weighing = lines;
  return copy;
}

}  // namespace vantora
