#pragma once
#include "app/modules/product_add/services/i_product_service.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class ProductService : public IProductService {
 public:
  static constexpr char kBookmarkPath[] = "/kivra/bookmark/myBookmark";
  static constexpr char kAddBookmarkPath[] = "/kivra/bookmark/addBookmark";

  // `tokens` and `client` must outlive the service.
  ProductService(const ITokenSource& tokens, ApiClient& client);

  // The branch goes on this request; it becomes the client's default only when none is set yet, so a
  // read for another branch (a report forecast) leaves later calls on the signed-in branch.
  QCoro::Task<Result<ProductCategoriesResponse>> getBookmarkProduct(qint64 branchId) override;
  QCoro::Task<Result<ApiResponse>> addProductBookmark(QList<qint64> materialIds, qint64 branchId) override;

 private:
  void authorize();
  const ITokenSource& tokens_;
  ApiClient& client_;
};

class ProductCategoryService : public IProductCategoryService {
 public:
  QList<ProductCategory> searchProductCategory(const QString& text,
                                               const QList<ProductCategory>& categories) const override;
};

}  // namespace vantora
