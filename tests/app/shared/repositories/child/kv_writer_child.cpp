// Writes ever newer states into one container until it is killed; prints the number of each state once
// its write has completed (is on disk). Arguments: folder, container name.
#include "app/shared/repositories/key_value_container.h"

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

QCoro::Task<> writeForever(vantora::KeyValueContainer& container) {
  for (qint64 i = 1;; ++i) {
    vantora::Json state = vantora::Json::object();
    state["i"] = i;
    // Large enough that a kill often lands in the middle of a rewrite.
    state["blob"] = std::string(256 * 1024, static_cast<char>('a' + i % 26));
    state["real"] = static_cast<double>(i);
    co_await container.write(QStringLiteral("state"), std::move(state));
    std::printf("%lld\n", static_cast<long long>(i));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  auto& container = vantora::KeyValueContainer::open(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]));
  auto writing = writeForever(container);
  return app.exec();
}
