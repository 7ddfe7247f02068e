#pragma once
// ILocalizationService on LocalizationService: the language stored on the device.
#include "service/i_localization_service.h"

namespace vantora {

class StoredLocalizationService final : public ILocalizationService {
  Q_OBJECT

 public:
  explicit StoredLocalizationService(QObject* parent = nullptr);

  QString currentLanguageCode() const override;
  QCoro::Task<> changeLocale(const QString& languageCode) override;
};

}  // namespace vantora
