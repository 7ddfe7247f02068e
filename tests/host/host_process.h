#pragma once
// Runs the vantora_store program as a child with start-up tracing on and reads its trace lines.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace vantora::test {

inline QString hostProgram() { return QStringLiteral(VANTORA_STORE_PROGRAM); }

class HostProcess {
 public:
  explicit HostProcess(const QString& program = hostProgram()) : program_(program) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("VANTORA_HOST_TRACE"), QStringLiteral("1"));
  }
  QProcessEnvironment& env() { return env_; }

  void start(const QStringList& arguments = {}) {
    process_.setProcessEnvironment(env_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program_, arguments);
    process_.waitForStarted(10000);
  }
  // Waits (at most `timeoutMs` of real time, the child is a real process) for a trace line holding
  // `text`; returns that line or "".
  QString waitForLine(const QString& text, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
      output_ += QString::fromUtf8(process_.readAllStandardOutput());
      for (const QString& line : output_.split(QLatin1Char('\n')))
        if (line.contains(text)) return line;
      const qint64 left = timeoutMs - timer.elapsed();
      if (left <= 0 || process_.state() == QProcess::NotRunning) {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        for (const QString& line : output_.split(QLatin1Char('\n')))
          if (line.contains(text)) return line;
        return {};
      }
      process_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 1000)));
    }
  }
  QString output() {
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    return output_;
  }
  QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }
  QProcess& process() { return process_; }
  ~HostProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }

 private:
  QString program_;
  QProcessEnvironment env_;
  QProcess process_;
  QString output_;
};

// A copy of the program in a folder of its own, with an empty data folder (no app.so).
class ProgramCopy {
 public:
  ProgramCopy() {
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    program_ = dir_.path() + QStringLiteral("/vantora_store");
    QFile::copy(hostProgram(), program_);
    QFile::setPermissions(program_, QFile::permissions(hostProgram()));
  }
  QString program() const { return program_; }
  bool valid() const { return QFile::exists(program_); }

 private:
  QTemporaryDir dir_;
  QString program_;
};

}  // namespace vantora::test
