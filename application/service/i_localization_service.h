#pragma once
// The user-interface language as screens see it: the stored code and the switch. Served by
// StoredLocalizationService (the device's "language" value); controller tests give a fake.
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace vantora {

class ILocalizationService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~ILocalizationService() override = default;

  // The stored code ("th" when nothing is stored); may be a code that no language has.
  virtual QString currentLanguageCode() const = 0;
  // Switches every screen to the language and stores it; unsupported codes change nothing. The task
  // completes when the choice is on disk.
  virtual QCoro::Task<> changeLocale(const QString& languageCode) = 0;

 signals:
  void languageChanged();
};

}  // namespace vantora
