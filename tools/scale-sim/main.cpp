// tools/scale-sim (vantora-scale-sim): a serial scale on a pty pair. Prints the port path, then writes lines until stopped.
//   vantora-scale-sim --format st|plain|digits --baud 9600 --weight 1.25 [--noise 0.02] [--on-demand]
//                     [--interval 100] [--mark-parity] [--cr] [--link /tmp/scale0] [--disconnect-after ms]
#include "scale_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Turns the options into a ScaleSimulator, opens it and leaves the rest to the event loop. Returns
// 1 if it cannot be opened.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOptions({{"format", "st, plain or digits", "format", "st"},
                     {"baud", "baud rate", "baud", "9600"},
                     {"weight", "weight in kg", "kg", "1.25"},
                     {"noise", "+/- kg while unstable", "kg", "0"},
                     {"on-demand", "a line per request byte (P, W or CR)"},
                     {"interval", "ms between lines", "ms", "100"},
                     {"mark-parity", "7 data bits, eighth bit set"},
                     {"cr", "lines end with CR only"},
                     {"link", "symlink to the port", "path"},
                     {"disconnect-after", "hang up after ms", "ms"}});
  parser.process(app);
  vantora::tools::ScaleSimulator::Options options;
  const QString format = parser.value("format");
  // A format other than plain or digits, a misspelt one included, ends up as StatusGross.
  options.format = format == "plain"    ? vantora::tools::ScaleSimulator::Format::Plain
                   : format == "digits" ? vantora::tools::ScaleSimulator::Format::Digits
                                        : vantora::tools::ScaleSimulator::Format::StatusGross;
  options.baudRate = parser.value("baud").toInt();
  options.weight = parser.value("weight").toDouble();
  options.noise = parser.value("noise").toDouble();
  // Stability follows from the noise: 0 gives a stable weight, 0.02 an unstable one.
  options.stable = options.noise <= 0;
  options.onDemand = parser.isSet("on-demand");
  options.intervalMs = parser.value("interval").toInt();
  options.markParity = parser.isSet("mark-parity");
  // Without this flag the line end keeps the default of Options.
  if (parser.isSet("cr")) options.lineEnd = "\r";
  options.linkPath = parser.value("link");
  vantora::tools::ScaleSimulator sim(options);
  if (!sim.open()) {
    std::fprintf(stderr, "no pseudo terminal available\n");
    return 1;
  }
  // The path is printed only after open() has succeeded, and flushed because a program reading it
  // through a pipe would otherwise wait for the buffer to fill.
  std::printf("%s\n", qPrintable(sim.portPath()));
  std::fflush(stdout);
  if (parser.isSet("disconnect-after")) {
    // The delay counts from here, but the timer can fire only once the loop runs. With sim as the
    // context object, the call is dropped if sim is gone.
    QTimer::singleShot(parser.value("disconnect-after").toInt(), &sim, [&sim] { sim.disconnectScale(); });
  }
  return app.exec();
}
