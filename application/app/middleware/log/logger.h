#pragma once
// The console logger: boxed records at most 120 characters wide, printed only in a development build
// (VANTORA_DEVELOPMENT) and only at or above the logger's level. A release build drops every record
// before formatting it.
#include <QString>

#include <functional>
#include <optional>

namespace vantora {

class Logger {
 public:
  enum class Level { Verbose, Debug, Info, Warning, Error, Fatal };

  static constexpr int kLineWidth = 120;

  void v(const QString& message);
  void d(const QString& message);
  void i(const QString& message);
  void w(const QString& message);
  void e(const QString& message, const QString& error = {});
  void f(const QString& message, const QString& error = {});

  void setLevel(Level level);
  Level level() const { return level_; }
  bool developmentBuild() const;

  // Tests: force the development filter on/off (nullopt: the build's own), and observe each record that
  // passes it with its formatted text.
  void setDevelopmentForTesting(std::optional<bool> development);
  void setSinkForTesting(std::function<void(Level, const QString& text)> sink);

  // The boxed layout of one record (every line at most kLineWidth characters).
  static QString format(Level level, const QString& message, const QString& error);

 private:
  void write(Level level, const QString& message, const QString& error);

  Level level_ = Level::Verbose;
  std::optional<bool> developmentOverride_;
  std::function<void(Level, const QString&)> sink_;
};

Logger& logger();

}  // namespace vantora
