#pragma once
// A serial scale on a pseudo terminal: the app opens the slave end like a port, the simulator writes the
// scale's lines into the master end, paced at the chosen baud rate (10 bit times per byte).
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <random>

class QSocketNotifier;

namespace vantora::tools {

class ScaleSimulator : public QObject {
  Q_OBJECT
 public:
  enum class Format {
    StatusGross,  // "ST,GS,+  1.250kg" (US while the weight moves)
    Plain,        // "+  1.250 kg"
    Digits,       // "001250": no point, the scale's decimal setting places it
  };
  struct Options {
    Format format = Format::StatusGross;
    int baudRate = 9600;
    double weight = 1.25;
    double noise = 0.0;        // uniform +/- kg on each line while not stable
    bool stable = true;        // a stable weight ignores the noise
    bool onDemand = false;     // a line only for each request byte received ("P", "W" or CR)
    int intervalMs = 100;      // between lines when continuous
    bool markParity = false;   // 7 data bits with the eighth bit set: the line end arrives as 0x8D
    QByteArray lineEnd = "\r\n";
    QString linkPath;          // a symlink to the slave end, kept across reconnect()
  };

  explicit ScaleSimulator(Options options, QObject* parent = nullptr);
  ~ScaleSimulator() override;

  bool open();               // a new pty pair; false when the system has none
  void disconnectScale();    // closes the master end: the port sees a hang-up
  bool reconnect();          // a new pair (and the link moved to it)
  QString slavePath() const { return slavePath_; }
  QString portPath() const { return options_.linkPath.isEmpty() ? slavePath_ : options_.linkPath; }
  void setWeight(double weight) { options_.weight = weight; }
  void setStable(bool stable) { options_.stable = stable; }
  void pause(bool paused) { paused_ = paused; }
  int linesWritten() const { return linesWritten_; }
  qsizetype pendingBytes() const { return pending_.size(); }  // queued, not yet in the pty
  QByteArray lineFor(double weight) const;
  // Bytes straight into the pty, past the pacing (noise, damaged frames): how many it took now (the pty
  // takes more once the other end has read).
  qint64 writeRaw(const char* data, qint64 size);

 signals:
  void lineWritten(const QByteArray& line);  // queued: its bytes follow at the baud rate
  void lineEnded();                          // the last byte of the line is in the pty

 private:
  void queueLine();
  void pump();
  void onRequest();

  Options options_;
  int master_ = -1;
  QString slavePath_;
  QByteArray pending_;
  QTimer lineTimer_;
  QTimer pumpTimer_;
  std::unique_ptr<QSocketNotifier> requests_;
  int linesWritten_ = 0;
  bool paused_ = false;
  std::mt19937 random_{42};
};

}  // namespace vantora::tools
