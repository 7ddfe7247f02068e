/*
 * Defines one shared QString per route, for the route table and the navigation calls to use alike.
 * The router compares names by plain string equality, so using the constant on both sides rules
 * out a spelling mismatch that would show only at run time, as a refused navigation. Being inline,
 * each constant is one object in the whole program, however many sources include the header.
 * Changing a text here moves the C++ users of the constant along, but not a view that passes a
 * written string to the router.
 */
#pragma once
// The names of the application's routes: C++ names a route by one of these, never by a written string.
#include <QString>

namespace vantora::routes {

// The names here begin with a slash. A page opened through toPage() names itself without one, so
// it cannot be taken for a route of the table.
inline const QString kRoot = QStringLiteral("/");
// Spelling is part of the name: this one has an underscore where many others have a hyphen, and
// "/language-config" would find no route.
inline const QString kLanguageConfig = QStringLiteral("/language_config");
inline const QString kLogin = QStringLiteral("/login");
inline const QString kPdpa = QStringLiteral("/pdpa");
inline const QString kMain = QStringLiteral("/main");
inline const QString kSetting = QStringLiteral("/setting");
// The second slash is only a character of the name. The router knows no nesting, so this route has
// no tie to "/setting".
inline const QString kSettingsMisc = QStringLiteral("/settings/misc");
inline const QString kStore = QStringLiteral("/store");
inline const QString kStoreSetting = QStringLiteral("/store-setting");
inline const QString kTool = QStringLiteral("/tool");
inline const QString kOfflineModeSettings = QStringLiteral("/offline-mode-settings");
inline const QString kPayment = QStringLiteral("/payment");
inline const QString kAdvance = QStringLiteral("/advance");
inline const QString kSignature = QStringLiteral("/signature");
inline const QString kWeighingSummary = QStringLiteral("/weighing-summary");
// Hyphen and underscore are mixed in this one text; a written string in a view has to match it
// exactly.
inline const QString kWeighingSummaryCar = QStringLiteral("/weighing-summary_car");
inline const QString kNotificationInbox = QStringLiteral("/notification-inbox");
inline const QString kWeighingAdd = QStringLiteral("/weighing-add");
inline const QString kWeighingAddItem = QStringLiteral("/weighing-add-item");
inline const QString kWeighingSerial = QStringLiteral("/weighing-serial");
inline const QString kWeighingBluetooth = QStringLiteral("/weighing-bluetooth");
// A prefix of many names around it, which does no harm because whole names are compared:
// popUntil() with this name does not stop at "/weighing-add".
inline const QString kWeighing = QStringLiteral("/weighing");
inline const QString kPackWeighing = QStringLiteral("/pack_weighing");
inline const QString kWeighingInOut = QStringLiteral("/weighing-in-out");
inline const QString kWeighingManual = QStringLiteral("/weighing-manual");
inline const QString kWeighingManualProductSearch = QStringLiteral("/weighing-manual-product-search");
inline const QString kWeighingPreload = QStringLiteral("/weighing-preload");
inline const QString kWeighingOtherType = QStringLiteral("/weighing-other-type");
inline const QString kWeighingDetail = QStringLiteral("/weighing-detail");
inline const QString kCustomerAdd = QStringLiteral("/customer-add");
inline const QString kCarAdd = QStringLiteral("/car-add");
inline const QString kPrinterAdd = QStringLiteral("/printer-add");
inline const QString kCameraAdd = QStringLiteral("/camera-add");
inline const QString kDeductWeightAdd = QStringLiteral("/deduct-weight-add");
inline const QString kQc = QStringLiteral("/qc");
inline const QString kQcDetail = QStringLiteral("/qc-detail");
inline const QString kMemberSystem = QStringLiteral("/member-system");
inline const QString kDeposit = QStringLiteral("/deposit");
inline const QString kDepositMemberList = QStringLiteral("/deposit-member-list");
// Pushing a name that is already on top opens nothing, even with other arguments. To show this
// route for another set of arguments, the open one has to leave first or be cleared by offAll().
inline const QString kDepositMemberDetail = QStringLiteral("/deposit-member-detail");
inline const QString kDepositStats = QStringLiteral("/deposit-stats");
inline const QString kDepositGroupSummary = QStringLiteral("/deposit-group-summary");
inline const QString kDepositApproval = QStringLiteral("/deposit-approval");
inline const QString kDepositApprovalDetail = QStringLiteral("/deposit-approval-detail");
inline const QString kDepositWithdrawList = QStringLiteral("/deposit-withdraw-list");
inline const QString kDepositWithdraw = QStringLiteral("/deposit-withdraw");
inline const QString kInventoryMenu = QStringLiteral("/inventory-menu");
inline const QString kDocumentMenu = QStringLiteral("/document_menu");
inline const QString kTruckList = QStringLiteral("/truck-list");
inline const QString kReport = QStringLiteral("/report");
inline const QString kProductBookmarkSearch = QStringLiteral("/product-bookmark-search");
inline const QString kPrintHelper = QStringLiteral("/print-helper");
inline const QString kBillDetail = QStringLiteral("/bill-detail");
inline const QString kBill = QStringLiteral("/bill");
inline const QString kCustomer = QStringLiteral("/customer");
inline const QString kDocumentExpenseMenu = QStringLiteral("/document_expense_menu");
inline const QString kDocumentVatSale = QStringLiteral("/document_vat_sale");
inline const QString kDocumentManage = QStringLiteral("/document_manage");
inline const QString kDocumentVatList = QStringLiteral("/document_vat_list");
inline const QString kDocumentVatNote = QStringLiteral("/document_vat_note");
inline const QString kDocumentExpenseHistory = QStringLiteral("/document_expense_history");
inline const QString kDocumentVatHistory = QStringLiteral("/document_vat_history");
inline const QString kAsset = QStringLiteral("/asset");
inline const QString kPrinterSetting = QStringLiteral("/printer-setting");
inline const QString kPrinterAddItem = QStringLiteral("/printer-add-item");
inline const QString kBillDetailSetting = QStringLiteral("/bill-detail-setting");
inline const QString kTruckAdd = QStringLiteral("/truck-add");
// A separate route from "/car-add", so either can be pushed over the other without being dropped
// as already on top.
inline const QString kCarAddItem = QStringLiteral("/car-add-item");
inline const QString kInventoryProductSearch = QStringLiteral("/inventory-product-search");
inline const QString kInventoryPack = QStringLiteral("/inventory-pack");
inline const QString kInventoryHistory = QStringLiteral("/inventory-history");
inline const QString kInventoryOutBill = QStringLiteral("/inventory-out-bill");
inline const QString kReportMergingPayment = QStringLiteral("/report-merging-payment");
inline const QString kPrinterConnectionNew = QStringLiteral("/printer-connection-new");
inline const QString kPrinterConnection = QStringLiteral("/printer-connection");
inline const QString kProductBookmark = QStringLiteral("/product-bookmark");
inline const QString kDeductWeightAddItem = QStringLiteral("/deduct-weight-add-item");
inline const QString kProductAdd = QStringLiteral("/product-add");
// A constant alone opens nothing: until addRoute() has been given a route with this name,
// hasRoute() is false and navigation to it is refused. A new text must differ from the others,
// because addRoute() replaces the entry of an equal name.
inline const QString kProductAddItem = QStringLiteral("/product-add-item");

}  // namespace vantora::routes
