/*
 * Two two-way choices with their Thai labels, and a struct that carries one of each, starting as
 * include and daily.
 */
#pragma once
// The two choices of the trade and comparison reports.
#include <QString>

namespace vantora {

enum class ReportZeroItemOption { include, skip };
enum class ReportProfitMode { daily, forecast };

// Tests for one value only, so an enumerator added later would get the second label.
inline QString labelOf(ReportZeroItemOption o) {
  return o == ReportZeroItemOption::include ? QStringLiteral("ใช่") : QStringLiteral("ไม่");
}
inline QString labelOf(ReportProfitMode m) {
  return m == ReportProfitMode::daily ? QStringLiteral("กำไรในวัน") : QStringLiteral("กำไรคาดการณ์");
}

struct AdvanceReportPdfOptions {
  ReportZeroItemOption zeroItemOption = ReportZeroItemOption::include;
  ReportProfitMode profitMode = ReportProfitMode::daily;
};

}  // namespace vantora
