#pragma once
// ILocalizationService in memory: a stored code, the switches asked for, and the supported-code rule of
// the real service (anything but th, en and my changes nothing).
#include <QStringList>

#include "service/i_localization_service.h"

namespace vantora::test {

class FakeLocalizationService final : public ILocalizationService {
  Q_OBJECT

 public:
  explicit FakeLocalizationService(QString stored = QStringLiteral("th")) : stored_(std::move(stored)) {}

  QString currentLanguageCode() const override { return stored_; }
  QCoro::Task<> changeLocale(const QString& languageCode) override;

  // Another screen switched the language.
  void switchElsewhere(const QString& languageCode);

  QStringList changes;  // every changeLocale call, supported or not

 private:
  QString stored_;
};

}  // namespace vantora::test
