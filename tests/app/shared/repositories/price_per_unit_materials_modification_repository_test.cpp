/*
 * Checks a list of price overrides, at most one per material, kept as a JSON array under one key
 * of the default container. Changes go through the repository and are compared with the exact
 * stored text, while the reader suite stores JSON directly and compares what the repository makes
 * of it. The default container is shared by the tests, so the fixture removes the key after each
 * one.
 */
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"

#include "app/core/json.h"
#include "app/shared/repositories/key_value_container.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

const QString kKey = QString::fromLatin1(PricePerUnitMaterialsModificationRepository::kKey);

class PriceOverrideStore : public ::testing::Test {
 protected:
  // Waits for the removal, so the next test starts without a list in memory or on disk.
  void TearDown() override { QCoro::waitFor(KeyValueContainer::defaultContainer().remove(kKey)); }
  void store(const char* json) {
    QCoro::waitFor(KeyValueContainer::defaultContainer().write(kKey, *parseJson(std::string(json))));
  }
  std::string stored() const {
    const StoredJson value = KeyValueContainer::defaultContainer().read(kKey);
    return value ? dumpJson(*value) : "absent";
  }
  PricePerUnitMaterialsModificationRepository repository;
};

TEST_F(PriceOverrideStore, SetChangeAndCancelAPriceSeenAtOnceWithoutWaiting) {
  EXPECT_FALSE(repository.getPricePerUnitModificationList());
  // The second argument becomes "used"; the third decides whether the entry is kept at all. With
  // false there, as in the last put below, the entry for that material is removed.
  repository.put(7, true, true, 12.5);
  EXPECT_EQ(stored(), R"([{"materialId":7,"pricePerUnit":12.5,"used":true}])");
  repository.put(9, false, true, 3.0);
  // Material 7 is already listed, so its price changes in place and it stays ahead of 9.
  repository.put(7, true, true, 13.0);
  EXPECT_EQ(stored(), R"([{"materialId":7,"pricePerUnit":13.0,"used":true},{"materialId":9,"pricePerUnit":3.0,"used":false}])");
  ASSERT_TRUE(repository.find(9));
  EXPECT_EQ(*repository.find(9), (PricePerUnitModificationModel{9, 3.0, false}));
  repository.put(7, false, false, 0.0);
  EXPECT_EQ(stored(), R"([{"materialId":9,"pricePerUnit":3.0,"used":false}])");
  EXPECT_FALSE(repository.find(7));
  QCoro::waitFor(repository.deleteList());
  EXPECT_EQ(stored(), "absent");
}

struct ReadRow {
  const char* name;
  const char* json;
  // No value means the stored JSON was refused as a whole, which is different from an empty list.
  std::optional<QList<PricePerUnitModificationModel>> list;
};
void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }

class PriceOverrideReader : public PriceOverrideStore, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(PriceOverrideReader, WholeEntriesOrNothingAndOnePerMaterial) {
  store(GetParam().json);
  EXPECT_EQ(repository.getPricePerUnitModificationList(), GetParam().list);
}

using L = QList<PricePerUnitModificationModel>;
// A whole number is accepted as a price, so 12 reads as 12.0, but an id of 7.0 is refused. For a
// repeated id the first entry wins: 1.5 is kept and 2.5 dropped.
INSTANTIATE_TEST_SUITE_P(
    Rows, PriceOverrideReader,
    ::testing::Values(
        ReadRow{"empty", "[]", L{}},
        ReadRow{"whole_price", R"([{"materialId":7,"pricePerUnit":12,"used":true}])", L{{7, 12.0, true}}},
        ReadRow{"second_of_an_id_dropped",
                R"([{"materialId":7,"pricePerUnit":1.5,"used":true},{"materialId":7,"pricePerUnit":2.5,"used":false}])",
                L{{7, 1.5, true}}},
        ReadRow{"missing_key", R"([{"materialId":7,"pricePerUnit":1.5}])", std::nullopt},
        ReadRow{"id_as_text", R"([{"materialId":"7","pricePerUnit":1.5,"used":true}])", std::nullopt},
        ReadRow{"id_as_real", R"([{"materialId":7.0,"pricePerUnit":1.5,"used":true}])", std::nullopt},
        ReadRow{"used_as_number", R"([{"materialId":7,"pricePerUnit":1.5,"used":1}])", std::nullopt},
        ReadRow{"not_a_list", R"({"materialId":7,"pricePerUnit":1.5,"used":true})", std::nullopt},
        ReadRow{"element_not_an_object", "[7]", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceOverrideStore, TheWeighingScreensStoreIsAnotherKey) {
  EXPECT_STRNE(PricePerUnitMaterialsModificationRepository::kKey, "pricePerUnit_Materials");
  repository.put(7, true, true, 12.5);
  // Both features keep prices, so a shared key would let one overwrite the other's list.
  EXPECT_FALSE(KeyValueContainer::defaultContainer().read(QStringLiteral("pricePerUnit_Materials")));
}

}  // namespace
}  // namespace vantora
