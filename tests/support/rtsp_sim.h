#pragma once
// The RTSP stand-in (tools/rtsp-sim) on 127.0.0.1 for the tests that play a network camera for real. The
// program that includes this defines VANTORA_RTSP_SIM, the stand-in's path.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantora::test {

// The stand-in, started with `arguments` and ended by its pid.
class RtspSim {
 public:
  explicit RtspSim(const QStringList& arguments) {
    process_.setProgram(QStringLiteral(VANTORA_RTSP_SIM));
    process_.setArguments(arguments);
    process_.start();
    if (process_.waitForReadyRead(10000)) base_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
  ~RtspSim() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // "rtsp://127.0.0.1:<port>" with `userInfo@` put in when given.
  QString url(const QString& path, const QString& userInfo = {}) const {
    QString u = base_ + path;
    if (!userInfo.isEmpty()) u.replace(QStringLiteral("rtsp://"), QStringLiteral("rtsp://") + userInfo + QLatin1Char('@'));
    return u;
  }
  bool started() const { return base_.startsWith(QStringLiteral("rtsp://127.0.0.1:")); }
  // Sends a command and waits until the stand-in has carried it out.
  bool command(const char* line) {
    process_.write(QByteArray(line) + '\n');
    process_.waitForBytesWritten(2000);
    const QByteArray done = QByteArray("ok ") + line;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
      while (process_.canReadLine()) {
        if (process_.readLine().trimmed() == done) return true;
      }
      process_.waitForReadyRead(100);
    }
    return false;
  }

 private:
  QProcess process_;
  QString base_;
};

}  // namespace vantora::test
