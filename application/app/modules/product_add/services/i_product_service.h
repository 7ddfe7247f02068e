#pragma once
// The material catalogue: the platform client, and the search over a catalogue on this computer.
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/product_add/models/product_category.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace vantora {

class IProductService {
 public:
  virtual ~IProductService() = default;
  // The catalogue of `branchId` (-1: none). Fails with no answer, a status outside 200-299 (with the
  // server's message) and a body that is not a list or does not read.
  virtual QCoro::Task<Result<ProductCategoriesResponse>> getBookmarkProduct(qint64 branchId) = 0;
  // Saves the complete bookmarked set, in its order. A 2xx answer is the value; every other answer and
  // no answer fail.
  virtual QCoro::Task<Result<ApiResponse>> addProductBookmark(QList<qint64> materialIds, qint64 branchId) = 0;
};

class IProductCategoryService {
 public:
  virtual ~IProductCategoryService() = default;
  // The categories with the materials whose name contains `text` (letter case ignored); categories
  // without a match are left out. The input is not changed.
  virtual QList<ProductCategory> searchProductCategory(const QString& text,
                                                       const QList<ProductCategory>& categories) const = 0;
};

}  // namespace vantora
