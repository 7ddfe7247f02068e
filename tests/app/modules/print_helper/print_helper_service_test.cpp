// The preset lists (deductions, bill and QC remarks): seeded once while a key is absent, kept as written, refused when not a list.
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/shared/models/json_object.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/middleware/api/task_runner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// The service is built on the container and the container on the directory, so the order of these
// members matters.
class PrintHelperServiceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  KeyValueContainer& container = KeyValueContainer::open(QStringLiteral("print-helper"), dir.path());
  PrintHelperService service{container};
};

// Member pointers let one test body run against the three getter and setter pairs. The setter
// returns a coroutine task, so its result has to be awaited.
struct ListCase {
  const char* name;
  const char* key;
  QStringList (PrintHelperService::*get)();
  QCoro::Task<bool> (PrintHelperService::*set)(QStringList);
  QStringList seeds;
};

class RemarkLists : public PrintHelperServiceTest, public ::testing::WithParamInterface<ListCase> {};

// The steps build on each other in one container: the first read must find the key absent, and
// every later write replaces the value that the step before left there.
TEST_P(RemarkLists, SeedOnceKeepWhatIsWrittenAndRefuseAnythingButAList) {
  const ListCase& c = GetParam();
  const QString key = QString::fromLatin1(c.key);
  EXPECT_FALSE(container.contains(key));
  EXPECT_EQ((service.*c.get)(), c.seeds);
  ASSERT_TRUE(container.contains(key)) << "the seeds are written on the first read";
  EXPECT_EQ(container.read(key)->size(), static_cast<std::size_t>(c.seeds.size()));

  // Seeding looks at whether the key exists, not at whether the list has entries.
  EXPECT_TRUE(await((service.*c.set)(QStringList{})));
  EXPECT_EQ((service.*c.get)(), QStringList{}) << "an emptied list does not seed again";

  const QStringList twice{QStringLiteral("รอโอน"), QStringLiteral("รอโอน")};
  EXPECT_TRUE(await((service.*c.set)(twice)));
  // A second service on the same container has to find the list there, so a copy kept inside the
  // first one would not be enough.
  PrintHelperService again(container);
  EXPECT_EQ((again.*c.get)(), twice) << "duplicates are kept, in order";

  // Written straight to the container, past the setter, which takes nothing but string lists. A
  // lone string is refused, and in the next step the single number 5 makes the whole array fail.
  // Neither case falls back to the seeds.
  EXPECT_TRUE(await(container.write(key, Json("ลูกค้าใหม่"))));
  EXPECT_THROW((service.*c.get)(), JsonTypeError);
  EXPECT_TRUE(await(container.write(key, Json::array({"ลูกค้าใหม่", 5}))));
  EXPECT_THROW((service.*c.get)(), JsonTypeError);
}

// The keys are spelled out here instead of taken from the service's constants, so renaming a
// stored key makes the contains() check fail.
INSTANTIATE_TEST_SUITE_P(
    Lists, RemarkLists,
    ::testing::Values(ListCase{"DeductWeight", "print_helper_deduct_weight", &PrintHelperService::getDeductWeight,
                               &PrintHelperService::setDeductWeight,
                               {"ชื้น", "คืน", "ปนเปื้อน", "แตก", "สนิม", "น้ำมัน", "ดิน", "หักเป็นสินค้าอื่น", "ติดเหล็ก",
                                "ปูน", "ถุง", "ตกเกรด"}},
                      ListCase{"BillRemark", "print_helper_bill_remark", &PrintHelperService::getBillRemark,
                               &PrintHelperService::setBillRemark,
                               {"ลูกค้าใหม่", "รอโอน", "ยังไม่ได้จ่าย", "มีสองบิล"}},
                      ListCase{"QcRemark", "print_helper_qc_remark", &PrintHelperService::getQcRemark,
                               &PrintHelperService::setQcRemark,
                               {"ลูกค้าใหม่", "ตรวจความชื้น", "ไม่เห็นด้านใน", "ปิดทึบ"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
