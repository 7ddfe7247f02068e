#pragma once
// Raw ESC/POS over TCP to a network printer's port 9100. One socket is kept between jobs. The targets of
// every connect pass one guard, and the adapters that a discovery searches come from a source that the
// shipped app takes from the system and tests replace with loopback.
#include "printer_connection/models/printer_device.h"
#include "printer_connection/models/printer_device_stream.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QTcpSocket;

namespace vantora {

class TcpPrinterConnector : public QObject {
  Q_OBJECT
 public:
  static constexpr quint16 kPrinterPort = 9100;
  static constexpr qint64 kProbeTimeoutMs = 4000;
  static constexpr qint64 kAckPollMs = 20;
  // A printer that acknowledges no byte for this long has stopped taking the job.
  static constexpr qint64 kStallTimeoutMs = 4000;
  // However steadily it takes bytes, a job ends here.
  static constexpr qint64 kJobLimitMs = 120000;
  // How long a printer may take to answer the real-time status request after the job.
  static constexpr qint64 kStatusWaitMs = 1000;
  // DLE EOT 2: the offline cause (cover open, paper out stopped, error), answered at once by printers
  // that speak it; its answer is one byte of the form 0xx1xx10.
  static constexpr char kStatusRequest[] = "\x10\x04\x02";

  static TcpPrinterConnector& instance();

  // Connects to the input's address (the connector's printer port; the input's port is not consulted)
  // and keeps the socket. Already connected to that address: true at once; to another one: a new socket.
  QCoro::Task<bool> connectAndKeep(TcpPrinterInput input);
  // Writes the job and waits until the printer has acknowledged every byte (the socket's send queue has
  // drained): false without a socket, when the printer closes or resets first, when it acknowledges
  // nothing for kStallTimeoutMs, or after kJobLimitMs. Then asks the printer's status: a printer that
  // answers with an error has not printed; one that does not answer is taken at its acknowledgements.
  // Every wait runs on the Clock's monotonic time.
  QCoro::Task<bool> send(QByteArray bytes);
  QCoro::Task<bool> disconnect();

  TCPStatus status() const { return status_; }
  QString connectedAddress() const { return address_; }

  // What an answer to kStatusRequest says: none when `reply` holds no status byte, else whether the
  // printer reports no error.
  static std::optional<bool> statusIsClear(const QByteArray& reply);

  // Discovery: every host of each private /24 of the adapters, on the printer port.
  PrinterDeviceStream* discovery();
  // The /24 prefixes of (adapter name, address) pairs, in first-seen order, skipping virtual adapters and
  // anything but 10/8, 172.16/12 and 192.168/16.
  static QStringList privateSubnetsOf(const QList<QPair<QString, QString>>& adapters);
  QStringList _windowsSubnets() const;
  // Probes prefix.1 to prefix.254 at once (4 s each); reports each host that accepts, then ends.
  PrinterDeviceStream* _scanSubnet(const QString& prefix);

  // The system's adapters with their addresses (loopback and link-local left out).
  static QList<QPair<QString, QString>> systemAdapters();
  using AdapterSource = std::function<QList<QPair<QString, QString>>()>;
  void setAdapterSource(AdapterSource source);  // null: the system's
  // The /24 prefixes to search in place of the adapters' (settings, tests); null: the adapters'.
  using SubnetSource = std::function<QStringList()>;
  void setSubnetSource(SubnetSource source) { subnets_ = std::move(source); }
  // 9100 in the shipped app; stand-ins in tests listen on a free port of their own.
  void setPrinterPort(quint16 port) { port_ = port; }
  quint16 printerPort() const { return port_; }
  // Asked before every connect of this connector (prints and probes); false refuses the connect.
  using ConnectGuard = std::function<bool(const QHostAddress& address, quint16 port)>;
  static void setConnectGuard(ConnectGuard guard);

 signals:
  void stateChanged(vantora::TCPStatus status);

 private:
  TcpPrinterConnector() = default;
  static bool allowed(const QHostAddress& address, quint16 port);
  void dropSocket();
  void scanPrefixes(PrinterDeviceStream* out, QStringList prefixes);

  QPointer<QTcpSocket> socket_;
  QByteArray received_;  // what the printer sent since the last status request
  QString address_;
  TCPStatus status_ = TCPStatus::none;
  quint16 port_ = kPrinterPort;
  AdapterSource adapters_;
  SubnetSource subnets_;
};

// Connects `socket` within `timeoutMs` of Clock time; false on refusal, error or time-out.
QCoro::Task<bool> connectWithTimeout(QTcpSocket* socket, const QHostAddress& address, quint16 port, qint64 timeoutMs);

}  // namespace vantora
