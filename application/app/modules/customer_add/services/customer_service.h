#pragma once
#include "app/modules/customer_add/services/i_customer_service.h"

#include <stdexcept>

namespace vantora {

class ApiClient;
class ITokenSource;

// A local file that an upload could not read.
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CustomerService : public ICustomerService {
 public:
  static constexpr char kSearchPath[] = "/kivra/customer/search";
  static constexpr char kAddPath[] = "/kivra/customer/addCustomer";
  static constexpr char kUpdatePath[] = "/kivra/customer/updateCustomer";
  static constexpr char kCustomerPath[] = "/kivra/customer/";  // + id
  static constexpr char kImagePath[] = "/kivra/customer/image";
  static constexpr char kScanIdCardPath[] = "/v1/ai/scan-id-card";
  static constexpr char kAppUserPath[] = "/kivra/customer/getDataAppUser/";  // + appUserId
  static constexpr qint64 kDefaultPageSize = 1000;

  // `tokens` and `client` must outlive the service.
  CustomerService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<CustomerSearchResponse>> searchCustomer(QString keyword, CustomerSearchOptions options = {}) override;
  QCoro::Task<Result<ApiResponse>> addCustomer(Customer customer) override;
  QCoro::Task<Result<ApiResponse>> editCustomer(Customer customer) override;
  QCoro::Task<Result<ApiResponse>> deleteCustomer(qint64 id) override;
  QCoro::Task<Result<UploadImageResponse>> uploadCustomerImage(QString filePath) override;
  QCoro::Task<ApiResponse> scanIdCard(QString filePath) override;
  QCoro::Task<std::shared_ptr<const Json>> getMRVAppUserInfo(qint64 appUserId) override;

  // The query of a search, in the order sent.
  static QueryParameters searchQuery(const QString& keyword, const CustomerSearchOptions& options);
  // "image/png" for a name ending in ".png" (any case), else "image/jpeg".
  static QByteArray idCardContentType(const QString& fileName);

 private:
  void authorize();

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
