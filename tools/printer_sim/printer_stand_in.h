#pragma once
// A receipt printer stand-in for tests and the demo: listens on a loopback address (any 127.0.0.N) or
// reads a pty or FIFO, records every connection, decodes what it receives strictly and keeps each cut as
// an image (written as PNG beside an events.json when an output folder is set). Its modes play the
// faults a real printer shows: refusing, closing at once, resetting mid-job, reading slowly, never reading.
#include "esc_pos_decoder.h"

#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace vantora::printersim {

struct StandInOptions {
  enum class Mode { Normal, Refuse, CloseAtOnce, ResetAfter, SlowReader, NeverRead };
  Mode mode = Mode::Normal;
  qint64 resetAfterBytes = 0;  // ResetAfter: bytes read before the connection is reset
  int slowBytesPerTick = 1024;  // SlowReader
  int slowTickMs = 5;
  int receiveBuffer = 4096;     // bytes the kernel buffers for us: a printer's buffer is small
  // The byte answered to each real-time status request (DLE EOT) once it is read: 0x12 reports no
  // error; -1 answers nothing, as printers that do not speak it.
  int statusReply = 0x12;
  QString outputDir;            // events.json and page-<connection>-<n>.png; empty: nothing written
};

// "normal", "refuse", "close", "reset=N", "slow", "slow=N", "never-read"; false for anything else.
bool parseMode(const QString& text, StandInOptions& options);
// The status answer: "ok", "paper-out", "cover-open", "none"; false for anything else.
bool parseStatus(const QString& text, StandInOptions& options);

class PrinterStandIn : public QObject {
  Q_OBJECT
 public:
  explicit PrinterStandIn(StandInOptions options = {}, QObject* parent = nullptr);
  ~PrinterStandIn() override;

  // Listens on `address` (loopback only), `port` 0 for a free one. Refuse mode binds, takes the port and
  // closes it again, so that connects to it are refused.
  bool listen(const QHostAddress& address, quint16 port = 0);
  // Reads a pty or FIFO as one more source; a FIFO is opened again after each writer has gone.
  bool readDevice(const QString& path);
  void stop();

  QHostAddress address() const { return address_; }
  quint16 port() const { return port_; }
  const StandInOptions& options() const { return options_; }

  struct Connection {
    int index = 0;
    QString peer;
    QByteArray received;
    std::unique_ptr<EscPosDecoder> decoder;
    bool closed = false;
  };
  int connectionCount() const { return static_cast<int>(connections_.size()); }
  const Connection& connection(int i) const { return *connections_.at(i); }
  // Every cut of every connection, in order of arrival.
  const std::vector<QImage>& pages() const { return pages_; }
  int drawerPulses() const;
  qint64 bytesReceived() const;
  bool decodeFailed() const;
  const nlohmann::ordered_json& events() const { return events_; }

 signals:
  void connectionOpened(int index);
  void connectionClosed(int index);
  void pageCut(const QImage& page);

 private:
  struct Source;
  void accept();
  void readFrom(Source& source, qint64 limit);
  void closeSource(Source& source, bool reset);
  void answerStatusRequests(Source& source, Connection& connection);
  void record(nlohmann::ordered_json event);
  Connection& openConnection(const QString& peer);
  void reopenDevice(Source& source);

  StandInOptions options_;
  QHostAddress address_;
  quint16 port_ = 0;
  int listenFd_ = -1;
  std::unique_ptr<QSocketNotifier> acceptNotifier_;
  std::vector<std::unique_ptr<Source>> sources_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<QImage> pages_;
  nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
};

}  // namespace vantora::printersim
