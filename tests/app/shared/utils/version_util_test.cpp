// Version texts as the version check reads them: the build number after "+" is ignored, missing
// positions count as 0, and anything that does not parse is never newer.
#include "app/shared/utils/version_util.h"

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// A readable case name from a version text ("1.18.0+278" -> "c3_1_18_0p278").
std::string caseName(size_t index, const std::string& text) {
  // The index keeps names unique where two texts map to the same characters, and gives the empty
  // text a usable name: at index 7 it becomes "c7_". GoogleTest accepts only letters, digits and
  // underscores.
  std::string name = "c" + std::to_string(index) + "_";
  // The cast is needed because std::isalnum is undefined for negative char values.
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : c == '+' ? 'p' : c == '-' ? 'm' : '_';
  return name;
}

// No parts means that the text was refused as a whole; there is no partial result.
struct ParseCase {
  const char* text;
  std::optional<QList<qint64>> parts;
};

class VersionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionParseTest, GivesThePartsOrNone) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(VersionUtil::_parse(QString::fromUtf8(c.text)), c.parts) << c.text;
}

// Blanks around a part are dropped, but "1.- 2" fails for the blank between sign and digits.
// Leading zeros do not make a number octal, a number too large for qint64 refuses the text instead
// of wrapping, and "+278" fails because nothing stands before the build number.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionParseTest,
    ::testing::Values(ParseCase{"1.18.0", QList<qint64>{1, 18, 0}}, ParseCase{"1.18.0+278", QList<qint64>{1, 18, 0}},
                      ParseCase{"  1.18.0+278  ", QList<qint64>{1, 18, 0}}, ParseCase{"1. 18 .0", QList<qint64>{1, 18, 0}},
                      ParseCase{"-1.2", QList<qint64>{-1, 2}}, ParseCase{"7", QList<qint64>{7}},
                      ParseCase{"01.002", QList<qint64>{1, 2}}, ParseCase{"", std::nullopt},
                      ParseCase{"   ", std::nullopt}, ParseCase{"+278", std::nullopt},
                      ParseCase{"1..0", std::nullopt}, ParseCase{"1.18.", std::nullopt},
                      ParseCase{".1", std::nullopt}, ParseCase{"1.18.0-beta", std::nullopt},
                      ParseCase{"1.x", std::nullopt}, ParseCase{"1.- 2", std::nullopt},
                      ParseCase{"1.0x10", std::nullopt}, ParseCase{"v1.2", std::nullopt},
                      ParseCase{"1.99999999999999999999", std::nullopt}, ParseCase{"1.2.3+", QList<qint64>{1, 2, 3}}),
    [](const auto& info) { return caseName(info.index, info.param.text); });

// A missing latest version and an empty one are separate inputs, hence the optional pointer.
struct CompareCase {
  std::optional<const char*> latest;
  const char* current;
  bool newer;
};

class VersionCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(VersionCompareTest, IsNewerOnlyWhenGreaterAtTheFirstDifference) {
  const CompareCase& c = GetParam();
  const std::optional<QString> latest = c.latest ? std::optional<QString>(QString::fromUtf8(*c.latest)) : std::nullopt;
  EXPECT_EQ(VersionUtil::isNewer(latest, QString::fromUtf8(c.current)), c.newer)
      << (c.latest ? *c.latest : "null") << " vs " << c.current;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionCompareTest,
    ::testing::Values(CompareCase{"1.18.1", "1.18.0+278", true}, CompareCase{"1.18.0+300", "1.18.0+278", false},
                      CompareCase{"1.18", "1.18.0", false}, CompareCase{"1.18.0", "1.18", false},
                      CompareCase{"1.18.0.1", "1.18", true}, CompareCase{"1.10.0", "1.9.0", true},
                      CompareCase{"1.9.0", "1.10.0", false}, CompareCase{"2", "1.99.99", true},
                      CompareCase{"1.17.9", "1.18.0", false}, CompareCase{" 1.19.0 ", "1.18.0", true},
                      CompareCase{"1.18.0-beta", "1.17.0", false}, CompareCase{"1.19.0", "1.18.0-beta", false},
                      CompareCase{std::nullopt, "1.18.0", false}, CompareCase{"", "1.18.0", false},
                      CompareCase{"1..19", "1.18.0", false}, CompareCase{"1.19", "", false},
                      CompareCase{"0.0.1", "-1", true}, CompareCase{"-1", "0", false}),
    [](const auto& info) {
      // The blanks, points and signs of both versions go through caseName, so the joined text is a
      // valid test name too.
      return caseName(info.index, std::string(info.param.latest ? *info.param.latest : "null") + "_vs_" + info.param.current);
    });

}  // namespace
}  // namespace vantora::test
