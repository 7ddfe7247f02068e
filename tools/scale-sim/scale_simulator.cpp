/*
 * Plays a serial scale on a pseudo terminal. open() creates the pair and starts the timers; weight
 * lines are then produced by a repeating timer, or in on-demand mode by request bytes read from
 * the master end. queueLine() appends each formatted line to pending_, and pump() moves that
 * buffer into the master end in small slices, so the reader sees bytes arrive at roughly the baud
 * rate. disconnectScale() stops the timers and drops what is still queued, and the object can be
 * opened again afterwards. The timers and the notifier need a running Qt event loop.
 */
#include "scale_simulator.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vantora::tools {

ScaleSimulator::ScaleSimulator(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  connect(&lineTimer_, &QTimer::timeout, this, &ScaleSimulator::queueLine);
  connect(&pumpTimer_, &QTimer::timeout, this, &ScaleSimulator::pump);
  lineTimer_.setTimerType(Qt::PreciseTimer);
  pumpTimer_.setTimerType(Qt::PreciseTimer);
}

ScaleSimulator::~ScaleSimulator() {
  disconnectScale();
  if (!options_.linkPath.isEmpty()) QFile::remove(options_.linkPath);
}

bool ScaleSimulator::open() {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  termios tio {};
  tcgetattr(slave, &tio);
  // Raw mode keeps the line discipline from echoing or translating bytes; an echoed CR would
  // otherwise come back to the master and count as a request.
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  ::close(slave);  // the app opens it by path; the master keeps the pair alive
  // Non-blocking, so a full pty buffer makes pump() keep its bytes for a later tick instead of
  // stalling the event loop.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  master_ = master;
  slavePath_ = QString::fromLocal8Bit(name);
  if (!options_.linkPath.isEmpty()) {
    QFile::remove(options_.linkPath);
    QFile::link(slavePath_, options_.linkPath);
  }
  pending_.clear();
  if (options_.onDemand) {
    requests_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(requests_.get(), &QSocketNotifier::activated, this, &ScaleSimulator::onRequest);
  } else {
    lineTimer_.start(options_.intervalMs);
  }
  // Bytes go out in 10 ms slices at the line's speed (start, 8 data and stop bit per byte).
  pumpTimer_.start(10);
  return true;
}

void ScaleSimulator::disconnectScale() {
  lineTimer_.stop();
  pumpTimer_.stop();
  requests_.reset();
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  pending_.clear();
}

bool ScaleSimulator::reconnect() {
  // Closing comes first because open() overwrites master_ without closing the old descriptor.
  disconnectScale();
  return open();
}

QByteArray ScaleSimulator::lineFor(double weight) const {
  const char sign = weight < 0 ? '-' : '+';
  const double magnitude = std::fabs(weight);
  QByteArray body;
  switch (options_.format) {
    case Format::StatusGross:
      body = QByteArray(options_.stable ? "ST" : "US") + ",GS," + sign + QByteArray::number(magnitude, 'f', 3).rightJustified(7, ' ') + "kg";
      break;
    case Format::Plain:
      body = QByteArray(1, sign) + QByteArray::number(magnitude, 'f', 3).rightJustified(7, ' ') + " kg";
      break;
    case Format::Digits:
      body = QByteArray::number(std::llround(magnitude * 1000)).rightJustified(6, '0');
      if (weight < 0) body.prepend('-');
      break;
  }
  QByteArray line = body + options_.lineEnd;
  if (options_.markParity) {
    for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
  }
  return line;
}

qint64 ScaleSimulator::writeRaw(const char* data, qint64 size) {
  if (master_ < 0 || size <= 0) return 0;
  const ssize_t n = ::write(master_, data, static_cast<std::size_t>(size));
  return n > 0 ? n : 0;
}

void ScaleSimulator::queueLine() {
  if (paused_ || master_ < 0) return;
  double weight = options_.weight;
  if (!options_.stable && options_.noise > 0) {
    std::uniform_real_distribution<double> jitter(-options_.noise, options_.noise);
    weight += jitter(random_);
  }
  const QByteArray line = lineFor(weight);
  pending_ += line;
  ++linesWritten_;
  emit lineWritten(line);
  pump();
}

void ScaleSimulator::pump() {
  if (master_ < 0 || pending_.isEmpty()) return;
  // At 9600 baud this is 960 bytes a second, so 9 per tick; the minimum of 1 keeps very low rates
  // moving.
  const int perSlice = std::max(1, options_.baudRate / 10 / 100);
  const int n = static_cast<int>(::write(master_, pending_.constData(), std::min<qsizetype>(perSlice, pending_.size())));
  if (n > 0) {
    pending_.remove(0, n);
    if (pending_.isEmpty()) emit lineEnded();
  }
}

void ScaleSimulator::onRequest() {
  char buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) {
    if (n < 0 && errno == EAGAIN) return;
    requests_.reset();  // nobody on the other end any more
    return;
  }
  for (ssize_t i = 0; i < n; ++i) {
    // Clears the eighth bit, so a request sent with mark parity (CR as 0x8D) still matches.
    const char c = static_cast<char>(buffer[i] & 0x7F);
    if (c == 'P' || c == 'W' || c == '\r') queueLine();
  }
}

}  // namespace vantora::tools
