#include "app/routes/app_pages.h"

#include "app/modules/language/bindings/language_binding.h"
#include "app/modules/login/bindings/login_binding.h"
#include "app/modules/pdpa/bindings/pdpa_binding.h"
#include "app/modules/main/bindings/main_binding.h"
#include "app/modules/setting/bindings/setting_binding.h"
#include "app/modules/store/bindings/store_binding.h"
#include "app/modules/store_setting/bindings/store_setting_binding.h"
#include "app/modules/tool/bindings/tool_binding.h"
#include "app/modules/offline_mode_settings/bindings/offline_mode_settings_binding.h"
#include "app/modules/misc_settings/bindings/misc_settings_binding.h"
#include "app/modules/notification_inbox/bindings/notification_inbox_binding.h"
#include "app/modules/payment/bindings/payment_binding.h"
#include "app/modules/signature_report/bindings/signature_report_binding.h"
#include "app/modules/weighing_add/bindings/weighing_add_binding.h"
#include "app/modules/weighing_add_item/bindings/weighing_add_item_binding.h"
#include "app/modules/weighing_bluetooth/bindings/weighing_bluetooth_binding.h"
#include "app/modules/weighing_serial/bindings/weighing_serial_binding.h"
#include "app/modules/weighing_summary/bindings/weighing_summary_binding.h"
#include "app/modules/weighing/bindings/weighing_binding.h"
#include "app/modules/document/bindings/document_binding.h"

namespace vantora {

std::vector<Route> appPages() {
  return {
      languageRoute(),
      loginRoute(),
      pdpaRoute(),
      mainRoute(),
      settingRoute(),
      storeRoute(),
      storeSettingRoute(),
      toolRoute(),
      offlineModeSettingsRoute(),
      paymentRoute(),
      miscSettingsRoute(),
      signatureReportRoute(),
      weighingSummaryRoute(),
      notificationInboxRoute(),
      weighingAddRoute(),
      weighingAddItemRoute(),
      weighingSerialRoute(),
      weighingBluetoothRoute(),
      weighingRoute(),
      packWeighingRoute(),
      documentMenuRoute(),
      documentExpenseMenuRoute(),
      documentVatSaleRoute(),
  };
}

}  // namespace vantora
