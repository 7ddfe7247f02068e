#pragma once
// The material catalogue: the platform client, and the search over a catalogue on this computer.
#include "app/middleware/api/api_response.h"
#include "app/modules/product_add/models/product_category.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace vantora {

class IProductService {
 public:
  virtual ~IProductService() = default;
  // The catalogue of `branchId` (-1: none). Every failure is raised, a body that is not a list too.
  virtual QCoro::Task<ProductCategoriesResponse> getBookmarkProduct(qint64 branchId) = 0;
  // Saves the complete bookmarked set, in its order. Every failure is raised.
  virtual QCoro::Task<ApiResponse> addProductBookmark(QList<qint64> materialIds, qint64 branchId) = 0;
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
