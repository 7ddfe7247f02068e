#pragma once
// Pictures of the PDF documents (logos, profile and weighing photos): a plain GET outside the API client, so
// no API header ever reaches a picture host, bounded on the Clock so that a host that never answers only
// delays the document.
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

namespace vantora::pdf {

inline constexpr qint64 kImageTimeoutMs = 10000;

// The decoded picture of a 200 answer; none for an empty address (nothing is asked), any other answer, no
// answer within the bound or a body that is no picture ("Error loading image: " on the console).
QCoro::Task<std::optional<QImage>> fetchNetworkImage(QString url, qint64 timeoutMs = kImageTimeoutMs);

}  // namespace vantora::pdf
