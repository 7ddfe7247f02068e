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
  // Sees each record that is printed, with its formatted text.
  using Sink = std::function<void(Level, const QString& text)>;

  // `development`: whether records are printed at all (none: the build's own choice).
  explicit Logger(std::optional<bool> development = std::nullopt, Sink sink = {});

  // Makes `logger` (not owned) the one logger() gives; nullptr restores the process's own.
  static void install(Logger* logger);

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

  // The boxed layout of one record (every line at most kLineWidth characters).
  static QString format(Level level, const QString& message, const QString& error);

 private:
  void write(Level level, const QString& message, const QString& error);

  Level level_ = Level::Verbose;
  std::optional<bool> development_;
  Sink sink_;
};

Logger& logger();

}  // namespace vantora
