// vantora-printer-sim: a receipt printer on a loopback address, or on a pty or FIFO.
//   vantora-printer-sim --listen 127.0.0.50:9100 [--mode normal|refuse|close|reset=N|slow[=N]|never-read]
//                       [--status ok|paper-out|cover-open|none] [--receive-buffer BYTES]
//                       [--device PATH] --out DIR
// Events go to DIR/events.json, each cut to DIR/page-<connection>-<n>.png.
#include "printer_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

// Returns 2 for a bad option value or when no source is named, and 1 when a source cannot be
// opened. Otherwise the event loop runs, and its notifiers and timers drive the printer object,
// which lives on this stack frame until the loop ends.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("listen"), QStringLiteral("Loopback address and port."), QStringLiteral("address:port")});
  parser.addOption({QStringLiteral("device"), QStringLiteral("A pty or FIFO to read."), QStringLiteral("path")});
  parser.addOption({QStringLiteral("mode"), QStringLiteral("Fault mode."), QStringLiteral("mode"), QStringLiteral("normal")});
  parser.addOption({QStringLiteral("status"), QStringLiteral("Answer to status requests."), QStringLiteral("status"), QStringLiteral("ok")});
  parser.addOption({QStringLiteral("receive-buffer"), QStringLiteral("The socket's receive buffer in bytes."), QStringLiteral("bytes")});
  parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for events.json and PNGs."), QStringLiteral("dir")});
  parser.process(app);

  vantora::printersim::StandInOptions options;
  if (!vantora::printersim::parseMode(parser.value(QStringLiteral("mode")), options)) {
    std::fprintf(stderr, "unknown mode\n");
    return 2;
  }
  if (!vantora::printersim::parseStatus(parser.value(QStringLiteral("status")), options)) {
    std::fprintf(stderr, "unknown status\n");
    return 2;
  }
  // Without this option the default in StandInOptions stands. toInt also yields 0 for text that is
  // no number, so both ok and the range are checked.
  if (parser.isSet(QStringLiteral("receive-buffer"))) {
    bool ok = false;
    options.receiveBuffer = parser.value(QStringLiteral("receive-buffer")).toInt(&ok);
    if (!ok || options.receiveBuffer <= 0) {
      std::fprintf(stderr, "bad receive buffer\n");
      return 2;
    }
  }
  options.outputDir = parser.value(QStringLiteral("out"));
  vantora::printersim::PrinterStandIn printer(options);
  bool any = false;
  if (parser.isSet(QStringLiteral("listen"))) {
    const QString text = parser.value(QStringLiteral("listen"));
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    const QHostAddress address(colon > 0 ? text.left(colon) : text);
    const quint16 port = colon > 0 ? text.mid(colon + 1).toUShort() : 9100;
    if (!printer.listen(address, port)) {
      std::fprintf(stderr, "cannot listen on %s (loopback addresses only)\n", qPrintable(text));
      return 1;
    }
    // The port comes from the printer, not from the argument, so a request for port 0 shows the
    // one the kernel picked. The flush matters when stdout is a pipe: a waiting parent would not
    // see the line yet.
    std::printf("listening on %s:%u\n", qPrintable(printer.address().toString()), printer.port());
    std::fflush(stdout);
    any = true;
  }
  if (parser.isSet(QStringLiteral("device"))) {
    if (!printer.readDevice(parser.value(QStringLiteral("device")))) {
      std::fprintf(stderr, "cannot open %s\n", qPrintable(parser.value(QStringLiteral("device"))));
      return 1;
    }
    any = true;
  }
  if (!any) {
    // showHelp ends the process with code 2, so the loop is not entered without a source.
    parser.showHelp(2);
  }
  return app.exec();
}
