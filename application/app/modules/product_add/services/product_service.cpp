/*
 * Fetches and saves a branch's bookmarked products over the shared client, and filters product
 * categories by name. Both network calls take the same path: the session token goes onto the
 * client, a request is built with its own branchId header, and sendForResult sends it and hands
 * the answer to a reader function that makes the typed value. The name filter works in memory on
 * the list it is given and needs neither token nor client.
 */
#include "app/modules/product_add/services/product_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

ProductService::ProductService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

// The token is read again for each call, so a session that changed in between is picked up.
// Without one, an empty string is set.
void ProductService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

namespace {
// A missing body, a text body or JSON other than an array throws here, so fromJson is handed
// nothing but a list.
ProductCategoriesResponse readCatalogue(const HttpAnswer& answer) {
  if (!answer.body || answer.bodyIsText || !answer.body->is_array())
    throw JsonFormatError("the catalogue answered no list");
  return ProductCategoriesResponse::fromJson(*answer.body);
}
ApiResponse readBookmarkAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
}  // namespace

QCoro::Task<Result<ProductCategoriesResponse>> ProductService::getBookmarkProduct(qint64 branchId) {
  authorize();
  if (!client_.http().defaultHeader("branchId")) client_.setBranchId(branchId);
  HttpRequest request = apiRequest("GET", QString::fromLatin1(kBookmarkPath));
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  auto sending = sendForResult<ProductCategoriesResponse>(client_.http(), std::move(request), &readCatalogue);
  co_return co_await sending;
}

QCoro::Task<Result<ApiResponse>> ProductService::addProductBookmark(QList<qint64> materialIds, qint64 branchId) {
  authorize();
  // The branch goes on this save alone: later calls of every module keep the signed-in branch.
  HttpRequest request = apiRequest("POST", QString::fromLatin1(kAddBookmarkPath));
  request.headers.append({QByteArrayLiteral("branchId"), QByteArray::number(branchId)});
  // Starts as an explicit array, so an empty selection is sent as [] and not as null; ids 7 and 9
  // give {"vantoMaterial": [7, 9]}.
  Json ids = Json::array();
  for (const qint64 id : materialIds) ids.push_back(id);
  Json body = Json::object();
  body["vantoMaterial"] = std::move(ids);
  request.setJsonBody(body);
  auto sending = sendForResult<ApiResponse>(client_.http(), std::move(request), &readBookmarkAnswer);
  co_return co_await sending;
}

// Both sides are lower-cased, so "TE" finds "Latte". Categories keep their order, and one without
// a list or without a match is dropped. An empty text is contained in every name, so it keeps each
// category that has at least one product; a product without a name matches nothing else.
QList<ProductCategory> ProductCategoryService::searchProductCategory(const QString& text,
                                                                     const QList<ProductCategory>& categories) const {
  const QString needle = text.toLower();
  QList<ProductCategory> found;
  for (const ProductCategory& category : categories) {
    if (!category.materialList) continue;
    QList<Product> matches;
    for (const Product& product : *category.materialList)
      if (product.name.value_or(QString()).toLower().contains(needle)) matches.append(product);
    if (!matches.isEmpty()) found.append({category.categoryName, category.categoryId, std::move(matches)});
  }
  return found;
}

}  // namespace vantora
