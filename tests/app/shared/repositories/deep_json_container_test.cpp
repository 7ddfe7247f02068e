// A stored file nested too deep to handle is damaged like any other: the container starts from its backup.
#include "app/shared/repositories/key_value_container.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora {
namespace {

TEST(DeepJsonContainer, MainFileNestedTooDeepStartsFromTheBackup) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const KeyValueContainer::Scope containers;  // closed before the folder goes
  // 100,000 arrays deep under one entry: about 200 KB, valid JSON that parsed before and crashed the start.
  QByteArray deep = R"({"language":"en","cart":)";
  deep += QByteArray(100000, '[') + QByteArray(100000, ']') + '}';
  const QByteArray backup = R"({"language":"th","cart":[]})";
  for (const auto& [file, bytes] : {std::pair{"box.gs", deep}, std::pair{"box.bak", backup}}) {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  auto& box = KeyValueContainer::open(QStringLiteral("box"), dir.path());
  EXPECT_EQ(box.read(QStringLiteral("language")), Json("th"));
  EXPECT_EQ(box.read(QStringLiteral("cart")), Json::array());
}

}  // namespace
}  // namespace vantora
