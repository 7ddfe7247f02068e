/*
 * Builds the application's route table, which ties each route name to a QML page, to the
 * controller that serves it and, for some pages, to extra options. The module bindings supply the
 * controllers and services, and routePage joins the parts into one entry. Nothing is kept here
 * between calls: the function returns a new list and leaves its use to the caller. Page addresses
 * are put together from string literals when the code is compiled, so a wrong module or page name
 * still compiles, while a wrong route constant or binding function does not.
 */
#include "app/routes/app_pages.h"

#include "app/core/route_names.h"
#include "app/routes/route_page.h"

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
#include "app/modules/weighing_detail/bindings/weighing_detail_binding.h"
#include "app/modules/weighing_summary/bindings/weighing_summary_binding.h"
#include "app/modules/weighing/bindings/weighing_binding.h"
#include "app/modules/document/bindings/document_binding.h"
#include "app/modules/asset/bindings/asset_binding.h"
#include "app/modules/print_helper/bindings/print_helper_binding.h"
#include "app/modules/printer_setting/bindings/printer_setting_binding.h"
#include "app/modules/printer_add/bindings/printer_add_binding.h"
#include "app/modules/bill_detail/bindings/bill_detail_binding.h"
#include "app/modules/store_setting/bindings/bill_binding.h"
#include "app/modules/truck/bindings/truck_binding.h"
#include "app/modules/weighing_in_out/bindings/weighing_in_out_binding.h"
#include "app/modules/weighing_other_type/bindings/weighing_other_type_binding.h"
#include "app/modules/weighing_preload/bindings/weighing_preload_binding.h"
#include "app/modules/inventory/bindings/setting_binding.h"
#include "app/modules/product_bookmark_search/bindings/product_bookmark_search_binding.h"
#include "app/modules/car_add/bindings/car_add_binding.h"
#include "app/modules/car_add_item/bindings/car_add_item_binding.h"
#include "app/modules/camera_add/bindings/camera_add_binding.h"
#include "app/modules/camera_add_item/bindings/camera_add_item_binding.h"
#include "app/modules/camera_search/bindings/camera_search_binding.h"
#include "app/modules/camera_add_item/models/camera_form_arguments.h"
#include "app/modules/merging_bill/bindings/merging_bill_binding.h"
#include "app/modules/bill_list/bindings/report_binding.h"
#include "app/modules/qc/bindings/qc_binding.h"
#include "app/modules/qc/models/qc_check_arguments.h"
#include "app/modules/product_bookmark/bindings/product_bookmark_binding.h"
#include "app/modules/deduct_weight_add_item/bindings/deduct_weight_add_binding.h"
#include "app/modules/deduct_weight_add_item/bindings/deduct_weight_add_item_binding.h"
#include "app/modules/product_add_item/bindings/product_add_binding.h"
#include "app/modules/product_add_item/bindings/product_add_item_binding.h"
#include "app/modules/weighing_manual_product_search/bindings/weighing_manual_product_search_binding.h"
#include "app/modules/weighing_manual/bindings/weighing_manual_binding.h"
#include "app/modules/deposit/bindings/deposit_binding.h"
#include "app/modules/advance/bindings/advance_binding.h"
#include "app/modules/advance_delete/bindings/advance_delete_binding.h"
#include "app/modules/advance_download/bindings/advance_download_binding.h"
#include "app/modules/customer/bindings/customer_binding.h"
#include "app/modules/customer/bindings/customer_add_binding.h"
#include "app/modules/customer/bindings/customer_add_item_binding.h"
#include "app/modules/customer/bindings/mrv_binding.h"
#include "app/modules/scan_customer_qrcode/bindings/scan_customer_qrcode_binding.h"

// A module's page in the application's QML module.
#define VIEW(module, page) "qrc:/Vantora/app/modules/" module "/views/" page ".qml"

namespace vantora {

// Each call builds the whole table again. The controller functions are called while it is built,
// so whatever they do happens once per entry, even for a page that is never opened; the services
// functions are handed over by name and not called here. The entries pass through an initializer
// list, which copies them into the vector, so Route must stay copyable. VIEW works by joining
// neighbouring literals and therefore takes only literals: "language" and "LanguageView" become
// qrc:/Vantora/app/modules/language/views/LanguageView.qml.
std::vector<Route> appPages() {
  using T = Route::Transition;
  // A new page needs its route constant, its QML page under the module's views folder and its
  // binding header above. No route constant appears twice, and an added entry should keep it so.
  // Several routes may share a controller function, as the document, inventory and truck pages do,
  // but each entry makes its own call to it. The folder need not match the route: kBill is in
  // store_setting and kReport in bill_list. In the optional last argument, services go in first
  // place without a name, while the login entry names the transition field and leaves the others
  // at their defaults.
  return {
      routePage(routes::kLanguageConfig, VIEW("language", "LanguageView"), languageController()),
      routePage(routes::kLogin, VIEW("login", "LoginView"), loginController(), {.transition = T::FadeIn}),
      routePage(routes::kPdpa, VIEW("pdpa", "PdpaView"), pdpaController()),
      routePage(routes::kMain, VIEW("main", "MainView"), mainController(), {mainServices}),
      routePage(routes::kSetting, VIEW("setting", "SettingView"), settingController()),
      routePage(routes::kStore, VIEW("store", "StoreView"), storeController()),
      routePage(routes::kStoreSetting, VIEW("store_setting", "StoreSettingView"), storeSettingController()),
      routePage(routes::kTool, VIEW("tool", "ToolView"), toolController()),
      routePage(routes::kOfflineModeSettings, VIEW("offline_mode_settings", "OfflineModeSettingsView"),
                offlineModeSettingsController()),
      routePage(routes::kPayment, VIEW("payment", "PaymentView"), paymentController()),
      routePage(routes::kSettingsMisc, VIEW("misc_settings", "MiscSettingsView"), miscSettingsController()),
      routePage(routes::kSignature, VIEW("signature_report", "SignatureReportView"), signatureReportController()),
      routePage(routes::kWeighingSummary, VIEW("weighing_summary", "WeighingSummaryView"), weighingSummaryController(),
                {weighingSummaryServices}),
      routePage(routes::kWeighingDetail, VIEW("weighing_detail", "WeighingDetailView"), weighingDetailController()),
      routePage(routes::kWeighingSummaryCar, VIEW("weighing_summary", "WeighingSummaryCarView"),
                weighingSummaryCarController(), {weighingSummaryServices}),
      routePage(routes::kNotificationInbox, VIEW("notification_inbox", "NotificationInboxView"),
                notificationInboxController()),
      routePage(routes::kWeighingAdd, VIEW("weighing_add", "WeighingAddView"), weighingAddController(),
                {weighingAddServices}),
      routePage(routes::kWeighingAddItem, VIEW("weighing_add_item", "WeighingAddItemView"), weighingAddItemController(),
                {weighingAddItemServices}),
      routePage(routes::kWeighingSerial, VIEW("weighing_serial", "WeighingSerialView"), weighingSerialController()),
      routePage(routes::kWeighingBluetooth, VIEW("weighing_bluetooth", "WeighingBluetoothView"),
                weighingBluetoothController()),
      routePage(routes::kWeighing, VIEW("weighing", "WeighingView"), weighingController(), {weighingServices}),
      routePage(routes::kPackWeighing, VIEW("weighing", "WeighingPackPage"), weighingController(), {weighingServices}),
      routePage(routes::kDocumentMenu, VIEW("document", "DocumentMenuView"), documentController()),
      routePage(routes::kDocumentExpenseMenu, VIEW("document", "DocumentExpenseMenuView"), documentController()),
      routePage(routes::kDocumentVatSale, VIEW("document", "DocumentVatMenuView"), documentController()),
      routePage(routes::kDocumentManage, VIEW("document", "DocumentManageView"), documentController()),
      routePage(routes::kDocumentVatList, VIEW("document", "DocumentVatListView"), documentController()),
      routePage(routes::kDocumentExpenseHistory, VIEW("document", "DocumentExpenseHistoryView"), documentController()),
      routePage(routes::kDocumentVatHistory, VIEW("document", "DocumentVatHistoryView"), documentController()),
      routePage(routes::kDocumentVatNote, VIEW("document", "DocumentVatNoteView"), documentController()),
      routePage(routes::kDocumentExpenseHistoryDetail, VIEW("document", "DocumentExpenseDetailView"), documentController()),
      routePage(routes::kDocumentExpensePreview, VIEW("document", "DocumentExpensePreviewView"), documentController()),
      routePage(routes::kDocumentExpenseEdit, VIEW("document", "DocumentExpenseEditView"), documentController()),
      routePage(routes::kDocumentVatHistoryDetail, VIEW("document", "DocumentVatDetailView"), documentController()),
      routePage(routes::kAsset, VIEW("asset", "AssetView"), AssetBinding::controller(), {AssetBinding::dependencies}),
      routePage(routes::kPrintHelper, VIEW("print_helper", "PrintHelperView"), printHelperController()),
      routePage(routes::kPrinterSetting, VIEW("printer_setting", "PrinterSettingView"), printerSettingController()),
      routePage(routes::kBill, VIEW("store_setting", "BillView"), billController()),
      routePage(routes::kPrinterAdd, VIEW("printer_add", "PrinterAddView"), printerAddController()),
      routePage(routes::kCameraAdd, VIEW("camera_add", "CameraAddView"), cameraAddController(), {cameraAddServices}),
      routePage(routes::kCameraAddItem, VIEW("camera_add_item", "CameraAddItemView"), cameraAddItemController(),
                {cameraAddItemServices}),
      routePage(routes::kCameraSearch, VIEW("camera_search", "CameraSearchView"), cameraSearchController(),
                {cameraSearchServices}),
      routePage(routes::kPrinterAddItem, VIEW("printer_add", "PrinterAddItemView"), printerAddItemController()),
      routePage(routes::kPrinterConnectionNew, VIEW("printer_add", "PrinterConnectionNewView"), printerConnectionController()),
      routePage(routes::kPrinterConnection, VIEW("printer_add", "PrinterConnectionView"), printerConnectionController()),
      routePage(routes::kBillDetail, VIEW("bill_detail", "BillDetailView"), billDetailController(), {billDetailServices}),
      routePage(routes::kBillDetailSetting, VIEW("bill_detail", "BillDetailSettingView"), billDetailController()),
      routePage(routes::kTruckList, VIEW("truck", "TruckListView"), truckController()),
      routePage(routes::kTruckAdd, VIEW("truck", "TruckAddView"), truckController()),
      routePage(routes::kInventoryMenu, VIEW("inventory", "InventoryView"), inventoryController()),
      routePage(routes::kInventoryProductSearch, VIEW("inventory", "InventorySearchView"), inventoryController()),
      routePage(routes::kInventoryOut, VIEW("inventory", "InventoryOutView"), inventoryController()),
      routePage(routes::kInventoryHistory, VIEW("inventory", "InventoryHistoryView"), inventoryController()),
      routePage(routes::kInventoryPack, VIEW("inventory", "InventoryPackListView"), inventoryController()),
      routePage(routes::kInventoryPackProduct, VIEW("inventory", "InventoryPackView"), inventoryController()),
      routePage(routes::kInventoryTransform, VIEW("inventory", "InventoryTransformView"), inventoryController()),
      routePage(routes::kInventoryTransformSearch, VIEW("inventory", "InventorySearchTransformView"), inventoryController()),
      routePage(routes::kInventoryOutBill, VIEW("inventory", "InventoryBillView"), inventoryController()),
      routePage(routes::kAdvance, VIEW("advance", "AdvanceView"), advanceController()),
      routePage(routes::kAdvanceDownload, VIEW("advance_download", "AdvanceDownloadView"), advanceDownloadController(),
                {advanceDownloadServices}),
      routePage(routes::kAdvanceDelete, VIEW("advance_delete", "AdvanceDeleteView"), advanceDeleteController(),
                {advanceDeleteServices}),
      routePage(routes::kMemberSystem, VIEW("deposit", "MemberSystemView"), depositController()),
      routePage(routes::kDeposit, VIEW("deposit", "DepositHomeView"), depositController()),
      routePage(routes::kDepositMemberList, VIEW("deposit", "MemberListView"), memberListController()),
      routePage(routes::kDepositMemberDetail, VIEW("deposit", "MemberDetailView"), memberDetailController()),
      routePage(routes::kDepositStats, VIEW("deposit", "StatsView"), statsController()),
      routePage(routes::kDepositGroupSummary, VIEW("deposit", "GroupSummaryView"), groupSummaryController()),
      routePage(routes::kDepositApproval, VIEW("deposit", "DepositApprovalView"), approvalController()),
      routePage(routes::kDepositApprovalDetail, VIEW("deposit", "DepositApprovalDetailView"), approvalDetailController()),
      routePage(routes::kDepositWithdrawList, VIEW("deposit", "DepositWithdrawListView"), withdrawListController()),
      routePage(routes::kDepositWithdraw, VIEW("deposit", "DepositWithdrawView"), withdrawFormController()),
      routePage(routes::kProductBookmarkSearch, VIEW("product_bookmark_search", "ProductBookmarkSearchView"),
                productBookmarkSearchController()),
      routePage(routes::kCarAdd, VIEW("car_add", "CarAddView"), carAddController()),
      routePage(routes::kWeighingInOut, VIEW("weighing_in_out", "WeighingInOutView"), weighingInOutController(),
                {weighingInOutServices}),
      routePage(routes::kWeighingOtherType, VIEW("weighing_other_type", "WeighingOtherTypeView"),
                weighingOtherTypeController()),
      routePage(routes::kWeighingPreload, VIEW("weighing_preload", "WeighingPreloadView"), weighingPreloadController()),
      routePage(routes::kCarAddItem, VIEW("car_add_item", "CarAddItemView"), carAddItemController()),
      routePage(routes::kReportMergingPayment, VIEW("merging_bill", "MergingBillView"), mergingBillController()),
      routePage(routes::kReport, VIEW("bill_list", "ReportView"), reportController(), {reportServices}),
      routePage(routes::kQc, VIEW("qc", "QcView"), qcController()),
      routePage(routes::kQcDetail, VIEW("qc", "QcDetailView"), qcDetailController()),
      routePage(routes::kQcCheck, VIEW("qc", "QcCheckView"), qcCheckController()),
      routePage(routes::kProductBookmark, VIEW("product_bookmark", "ProductBookmarkView"), productBookmarkController()),
      routePage(routes::kDeductWeightAdd, VIEW("deduct_weight_add_item", "DeductWeightAddView"), deductWeightAddController()),
      routePage(routes::kDeductWeightAddItem, VIEW("deduct_weight_add_item", "DeductWeightAddItemView"),
                deductWeightAddItemController()),
      routePage(routes::kProductAdd, VIEW("product_add_item", "ProductAddView"), productAddController(), {productAddServices}),
      routePage(routes::kProductAddItem, VIEW("product_add_item", "ProductAddItemView"), productAddItemController(),
                {productAddItemServices}),
      routePage(routes::kWeighingManualProductSearch,
                VIEW("weighing_manual_product_search", "WeighingManualProductSearchView"),
                weighingManualProductSearchController(), {weighingManualProductSearchServices}),
      routePage(routes::kWeighingManual, VIEW("weighing_manual", "WeighingManualView"), weighingManualController()),
      routePage(routes::kCustomer, VIEW("customer", "CustomerView"), customerController()),
      routePage(routes::kCustomerAdd, VIEW("customer", "CustomerAddView"), customerAddController()),
      routePage(routes::kCustomerAddItem, VIEW("customer", "CustomerAddItemView"), customerAddItemController()),
      routePage(routes::kCustomerGroup, VIEW("customer", "CustomerGroupView"), customerGroupController()),
      routePage(routes::kMrvRegistration, VIEW("customer", "MRVRegistrationView"), mrvRegistrationController()),
      routePage(routes::kMrvVerifyOtp, VIEW("customer", "MRVVerifyOtpView"), mrvVerifyOtpController()),
      routePage(routes::kMrvVerifySuccess, VIEW("customer", "MRVVerifySuccessView"), mrvVerifySuccessController()),
      routePage(routes::kMrvTempMemberCard, VIEW("customer", "TempMemberCardView"), tempMemberCardController()),
      routePage(routes::kScanCustomerQrcode, VIEW("scan_customer_qrcode", "ScanCustomerQrcodeView"),
                scanCustomerQrcodeController()),
  };
}

}  // namespace vantora

#undef VIEW
