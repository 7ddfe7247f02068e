/*
 * Prints log records to stderr as boxes drawn with Unicode line characters. The one-letter methods
 * all end in write, which checks the build and the level, redacts message and error, has format
 * lay them out, and passes the result to the sink before the console. Callers normally reach an
 * instance through logger(), which prefers the installed one over the process's own.
 */
#include "app/middleware/log/logger.h"

#include "app/core/clock.h"
#include "app/middleware/log/redaction.h"

#include <QStringList>

#include <atomic>
#include <cstdio>

namespace vantora {

namespace {

QLatin1String levelName(Logger::Level level) {
  switch (level) {
    case Logger::Level::Verbose: return QLatin1String("VERBOSE");
    case Logger::Level::Debug: return QLatin1String("DEBUG");
    case Logger::Level::Info: return QLatin1String("INFO");
    case Logger::Level::Warning: return QLatin1String("WARNING");
    case Logger::Level::Error: return QLatin1String("ERROR");
    case Logger::Level::Fatal: return QLatin1String("FATAL");
  }
  return QLatin1String("?");
}

// Splits a text into lines that fit between the box's borders.
void appendWrapped(QStringList& out, const QString& text, int width) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      out << QString();
      continue;
    }
    for (qsizetype at = 0; at < line.size(); at += width) out << line.mid(at, width);
  }
}

}  // namespace

QString Logger::format(Level level, const QString& message, const QString& error) {
  // 120 - 2 leaves 118 characters of text per line. The rules below are one corner plus 119
  // dashes, so they come to 120 as well.
  constexpr int inner = kLineWidth - 2;  // "│ " prefix
  const QString rule = QString(kLineWidth - 1, QChar(0x2500));
  QStringList body;
  body << levelName(level) + QLatin1Char(' ') + Clock::instance().now().toString(QStringLiteral("HH:mm:ss.zzz"));
  QStringList section;
  appendWrapped(section, message, inner);
  QStringList lines;
  lines << QChar(0x250C) + rule;
  for (const QString& l : body) lines << QStringLiteral("\u2502 ") + l;
  lines << QChar(0x251C) + QString(kLineWidth - 1, QChar(0x2504));
  for (const QString& l : section) lines << QStringLiteral("\u2502 ") + l;
  // Without an error the divider is left out too, so the box has no empty section.
  if (!error.isEmpty()) {
    lines << QChar(0x251C) + QString(kLineWidth - 1, QChar(0x2504));
    QStringList errorLines;
    appendWrapped(errorLines, error, inner);
    for (const QString& l : errorLines) lines << QStringLiteral("\u2502 ") + l;
  }
  lines << QChar(0x2514) + rule;
  return lines.join(QLatin1Char('\n'));
}

// A choice given to the constructor wins over the build macro.
bool Logger::developmentBuild() const {
  if (development_) return *development_;
#ifdef VANTORA_DEVELOPMENT
  return true;
#else
  return false;
#endif
}

void Logger::write(Level level, const QString& message, const QString& error) {
  // The comparison relies on the order in which Level is declared: at Warning, Info is dropped
  // while Warning, Error and Fatal pass.
  if (!developmentBuild() || level < level_) return;  // dropped before any formatting
  const QString text = format(level, redactCredentials(message), redactCredentials(error));
  // The sink gets the redacted text without the final newline. An empty std::function throws when
  // called, hence the test.
  if (sink_) sink_(level, text);
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

void Logger::v(const QString& message) { write(Level::Verbose, message, {}); }
void Logger::d(const QString& message) { write(Level::Debug, message, {}); }
void Logger::i(const QString& message) { write(Level::Info, message, {}); }
void Logger::w(const QString& message) { write(Level::Warning, message, {}); }
void Logger::e(const QString& message, const QString& error) { write(Level::Error, message, error); }
void Logger::f(const QString& message, const QString& error) { write(Level::Fatal, message, error); }

void Logger::setLevel(Level level) { level_ = level; }
Logger::Logger(std::optional<bool> development, Sink sink) : development_(development), sink_(std::move(sink)) {}

namespace {
// Read from any thread that logs.
std::atomic<Logger*> installedLogger{nullptr};
}  // namespace

// Only the pointer is stored, so the logger must outlive its installation: install another or
// nullptr before destroying it.
void Logger::install(Logger* logger) { installedLogger.store(logger); }

Logger& logger() {
  static Logger processLogger;
  Logger* installed = installedLogger.load();
  return installed ? *installed : processLogger;
}

}  // namespace vantora
