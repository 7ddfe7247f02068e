#include "app/middleware/log/logger.h"
#include "app/middleware/log/redaction.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <vector>

namespace vantora {
namespace {

using Level = Logger::Level;

class LoggerTest : public ::testing::Test {
 protected:
  void TearDown() override { Logger::install(nullptr); }
  // Installs a logger that prints (or not) and records what it prints.
  void use(bool development) {
    log_.emplace(development, [this](Level level, const QString& text) { records.push_back({level, text}); });
    Logger::install(&*log_);
  }
  void writeEveryLevel() {
    logger().v("v-record");
    logger().d("d-record");
    logger().i("i-record");
    logger().w("w-record");
    logger().e("e-record", "the error");
    logger().f("f-record");
  }
  struct Record {
    Level level;
    QString text;
  };
  std::vector<Record> records;
  std::optional<Logger> log_;
};

TEST_F(LoggerTest, TheInstalledLoggerServesUntilTheProcessOneIsRestored) {
  Logger& own = logger();
  use(true);
  EXPECT_EQ(&logger(), &*log_);
  logger().i("to the installed one");
  ASSERT_EQ(records.size(), 1u);
  Logger::install(nullptr);
  EXPECT_EQ(&logger(), &own);
  logger().i("to the process's own");
  EXPECT_EQ(records.size(), 1u);
}

TEST(Logger, WithoutAChoiceTheBuildDecidesWhetherRecordsArePrinted) {
#ifdef VANTORA_DEVELOPMENT
  EXPECT_TRUE(Logger().developmentBuild());
#else
  EXPECT_FALSE(Logger().developmentBuild());
#endif
  EXPECT_TRUE(Logger(true).developmentBuild());
  EXPECT_FALSE(Logger(false).developmentBuild());
}

TEST_F(LoggerTest, ReleaseBuildPrintsNothing) {
  use(false);
  EXPECT_FALSE(logger().developmentBuild());
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  writeEveryLevel();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(records.empty());
}

TEST_F(LoggerTest, DevelopmentBuildFiltersByLevel) {
  use(true);
  struct Case {
    Level threshold;
    std::vector<Level> passed;
  } cases[] = {
      {Level::Verbose, {Level::Verbose, Level::Debug, Level::Info, Level::Warning, Level::Error, Level::Fatal}},
      {Level::Info, {Level::Info, Level::Warning, Level::Error, Level::Fatal}},
      {Level::Error, {Level::Error, Level::Fatal}},
      {Level::Fatal, {Level::Fatal}},
  };
  for (const auto& c : cases) {
    records.clear();
    logger().setLevel(c.threshold);
    ::testing::internal::CaptureStderr();
    writeEveryLevel();
    const std::string console = ::testing::internal::GetCapturedStderr();
    std::vector<Level> got;
    for (const auto& r : records) got.push_back(r.level);
    EXPECT_EQ(got, c.passed) << static_cast<int>(c.threshold);
    EXPECT_EQ(console.find("d-record") != std::string::npos, c.threshold <= Level::Debug);
    EXPECT_NE(console.find("f-record"), std::string::npos);
  }
}

TEST_F(LoggerTest, RecordsAreBoxedWithinTheLineWidth) {
  use(true);
  ::testing::internal::CaptureStderr();
  const QString longMessage = QString(300, QLatin1Char('x')) + "\nsecond line";
  logger().e(longMessage, "socket closed");
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(records.size(), 1u);
  const QStringList lines = records[0].text.split('\n');
  ASSERT_GT(lines.size(), 5);
  for (const QString& line : lines) EXPECT_LE(line.size(), Logger::kLineWidth) << line.toStdString();
  EXPECT_EQ(records[0].text.count('x'), 300);
  EXPECT_TRUE(records[0].text.contains("second line"));
  EXPECT_TRUE(records[0].text.contains("socket closed"));
  EXPECT_TRUE(lines.first().startsWith(QChar(0x250C)));
  EXPECT_TRUE(lines.last().startsWith(QChar(0x2514)));
}

TEST_F(LoggerTest, CredentialsAreMasked) {
  use(true);
  ::testing::internal::CaptureStderr();
  logger().d("headers {Authorization: Bearer tok-123}");
  logger().e("sign-in failed", "password=hunter2&user=anna");
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.find("tok-123"), std::string::npos);
  EXPECT_EQ(console.find("hunter2"), std::string::npos);
  EXPECT_NE(console.find("user=anna"), std::string::npos);
}

TEST(Redaction, MasksCredentialValuesOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Authorization: Bearer abc.def-1", "Authorization: Bearer ***"},
      {R"({"authToken":"t0k","name":"x"})", R"({"authToken":"***","name":"x"})"},
      {R"({"password": "p\"w", "pin": '1234'})", R"({"password": "***", "pin": '***'})"},
      {"/login?username=a&password=s3cret&x=1", "/login?username=a&password=***&x=1"},
      {"offline_login_token=zz", "offline_login_token=***"},
      // A PIN or password in prose is masked; a token word in prose is not: "Unexpected token: <" is a
      // parser's own text (redaction_test.cpp).
      {"manager pin: 9876", "manager pin: ***"},
      {"Unexpected token: <", "Unexpected token: <"},
      {"plain text with a pineapple", "plain text with a pineapple"},
      {"status 401", "status 401"},
  };
  for (const auto& c : cases) EXPECT_EQ(redactCredentials(c.in).toStdString(), c.out) << c.in;
}

}  // namespace
}  // namespace vantora
