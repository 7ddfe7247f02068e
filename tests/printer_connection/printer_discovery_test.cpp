#include "app/middleware/serial/windows_port_rows.h"
#include "printer_connection/connectors/bluetooth_serial.h"
#include "printer_connection/connectors/windows_com_ports.h"
#include "printer_connection/printer_manager.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace vantora {
namespace {

using Adapters = QList<QPair<QString, QString>>;

struct SubnetCase {
  const char* what;
  Adapters adapters;
  QStringList prefixes;
};
// GoogleTest finds this overload by argument type and prints the case's label on a failure,
// instead of its own rendering of the struct.
void PrintTo(const SubnetCase& c, std::ostream* os) { *os << c.what; }

class PrivateSubnets : public ::testing::TestWithParam<SubnetCase> {};
TEST_P(PrivateSubnets, FollowTheAdapterAndRangeRules) {
  EXPECT_EQ(TcpPrinterConnector::privateSubnetsOf(GetParam().adapters), GetParam().prefixes);
}
INSTANTIATE_TEST_SUITE_P(
    Table, PrivateSubnets,
    ::testing::Values(
        SubnetCase{"one_prefix_twice", {{"Ethernet", "192.168.1.20"}, {"Wi-Fi", "192.168.1.33"}}, {"192.168.1"}},
        SubnetCase{"wsl_skipped", {{"vEthernet (WSL)", "172.20.0.1"}}, {}},
        SubnetCase{"outside_172_16_12", {{"Ethernet 2", "172.32.0.5"}}, {}},
        SubnetCase{"inside_172_16_12", {{"Ethernet 2", "172.31.9.5"}, {"Ethernet 3", "172.16.0.1"}}, {"172.31.9", "172.16.0"}},
        SubnetCase{"ten_is_one_24", {{"Ethernet", "10.0.0.7"}}, {"10.0.0"}},
        SubnetCase{"ipv6_and_public", {{"Ethernet", "fe80::1"}, {"Ethernet", "8.8.8.8"}, {"Ethernet", "192.169.0.1"}}, {}},
        SubnetCase{"virtual_adapters", {{"VirtualBox Host-Only", "192.168.56.1"}, {"VMware Network", "192.168.2.1"},
                                       {"Hyper-V", "10.1.1.1"}, {"Bluetooth Network", "10.2.2.2"}, {"Loopback", "10.3.3.3"}}, {}},
        SubnetCase{"not_numbers", {{"Ethernet", "192.168.x.1"}, {"Ethernet", "192.168.1"}}, {}}));

struct PortCase {
  const char* what;
  std::vector<PortInfo> ports;
  QStringList registry;
  std::vector<PrinterDevice> devices;
};
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.what; }

// The two fields in the middle stay unset, as a serial port is expected to fill in just a name and
// an address, and the address is the COM port name.
PrinterDevice dev(const char* name, const char* address) {
  return PrinterDevice{QString::fromUtf8(name), std::nullopt, std::nullopt, QString::fromUtf8(address)};
}

class BluetoothPorts : public ::testing::TestWithParam<PortCase> {};
TEST_P(BluetoothPorts, ListPairedOutgoingPortsThenRegistryOnlyPorts) {
  EXPECT_EQ(BluetoothPrinterConnector::printersFromPorts(GetParam().ports, GetParam().registry), GetParam().devices);
}
// The device address sits in the last part of the instance id, after the final ampersand and
// before the underscore: 001122aabbcc becomes 00:11:22:AA:BB:CC in the expected name, upper-cased
// and split by colons.
const PortInfo kPaired{"COM5", "Standard Serial over Bluetooth link (COM5)", "BTHENUM\\{00001101}", "Microsoft",
                       "BTHENUM\\{00001101-0000}_LOCALMFG&0002\\7&1B2&0&001122aabbcc_C00000000"};
// An incoming port has an all-zero device address. It must stay out even though the registry list
// of its case names COM6 as well.
const PortInfo kIncoming{"COM6", "Standard Serial over Bluetooth link (COM6)", "BTHENUM\\{00001101}", "Microsoft",
                         "BTHENUM\\{00001101-0000}_LOCALMFG&0000\\7&1B2&0&000000000000_00000000"};
const PortInfo kUsbSerial{"COM3", "USB Serial Port (COM3)", "FTDIBUS\\VID_0403", "FTDI", "FTDIBUS\\VID_0403+A1&0000"};
// With an empty friendly name the port name takes its place, giving "COM8 AA:BB:CC:DD:EE:FF".
const PortInfo kNoFriendly{"COM8", "", "BTHENUM\\X", "", "BTHENUM\\X&AABBCCDDEEFF_0"};
// A registry name is added only when no detailed port has it. COM3 is known in detail as a USB
// port and is therefore not brought back by the registry, COM9 is known only there and serves as
// both name and address, and the blank entry is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, BluetoothPorts,
    ::testing::Values(PortCase{"paired", {kPaired}, {"COM5"},
                               {dev("Standard Serial over Bluetooth link (COM5) 00:11:22:AA:BB:CC", "COM5")}},
                      PortCase{"incoming_not_listed", {kIncoming}, {"COM6"}, {}},
                      PortCase{"usb_serial_not_listed_registry_only_is", {kUsbSerial}, {"COM3", "COM9", ""}, {dev("COM9", "COM9")}},
                      PortCase{"port_name_without_friendly_name", {kNoFriendly}, {}, {dev("COM8 AA:BB:CC:DD:EE:FF", "COM8")}}));

// One Windows listing as the system gives it: a USB serial adapter of a scale, a paired printer's
// outgoing Bluetooth port and the incoming port of the same pairing, with the serial-device map's names.
WindowsComPortListing windowsListing() {
  WindowsComPortListing listing;
  listing.devices = {
      {"COM3", "USB-SERIAL CH340 (COM3)", "USB\\VID_1A86&PID_7523&REV_0264", "wch.cn", "USB\\VID_1A86&PID_7523\\5&2A&0&1"},
      {"COM5", "Standard Serial over Bluetooth link (COM5)", "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002",
       "Microsoft", "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&1B2&0&001122AABBCC_C00000000"},
      {"COM6", "Standard Serial over Bluetooth link (COM6)", "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000",
       "Microsoft", "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&1B2&0&000000000000_00000000"},
      {"", "A device without a port", "ACPI\\PNP0501", "", "ACPI\\PNP0501\\1"}};
  // The blank name at the end, like the device without a port above, must be gone from what
  // portsOf() returns.
  listing.serialComm = {"COM3", "COM5", "COM6", ""};
  return listing;
}

// The scale listing leaves the Bluetooth ports out; the printer layer lists them and finds the paired
// printer there, and only there.
TEST(PrinterDiscovery, WindowsBluetoothPortsThatTheScaleListingLeavesOutAreListedAsPrinters) {
  const WindowsComPortListing listing = windowsListing();
  std::vector<std::string> scalePorts;
  for (const SerialPortRow& row : rowsFromWindowsListing(listing.devices)) scalePorts.push_back(row.portName);
  EXPECT_EQ(scalePorts, (std::vector<std::string>{"COM3"}));

  const BluetoothSerial::Ports ports = BluetoothSerial::portsOf(listing);
  std::vector<QString> names;
  for (const PortInfo& p : ports.detailed) names.push_back(p.portName);
  EXPECT_EQ(names, (std::vector<QString>{"COM3", "COM5", "COM6"})) << "every device with a port, Bluetooth ones too";
  EXPECT_EQ(ports.registry, (QStringList{"COM3", "COM5", "COM6"}));
  // Index 1 is COM5 in both lists, because the device that gets dropped stands last and shifts
  // nothing. The instance id has to survive the conversion: the printer's address is read from it
  // in the next check.
  EXPECT_EQ(ports.detailed[1].deviceInstanceId, QString::fromStdString(listing.devices[1].instanceId));
  EXPECT_EQ(BluetoothPrinterConnector::printersFromPorts(ports.detailed, ports.registry),
            (std::vector<PrinterDevice>{dev("Standard Serial over Bluetooth link (COM5) 00:11:22:AA:BB:CC", "COM5")}));
}

// waitFor() runs the event loop until collect() completes, so the test passes only if the stream
// closes by itself as well as being empty.
TEST(PrinterDiscovery, BluetoothLowEnergyEndsAtOnceWithoutDevices) {
  auto* stream = PrinterManager::instance().discovery(true, PrinterType::bluetooth);
  EXPECT_TRUE(QCoro::waitFor(stream->collect()).empty());
}

TEST(PrinterDiscovery, ScanOfALoopbackPrefixFindsTheTwoStandInsThenEnds) {
  test::LoopbackOnlyGuard guard;
  ScopedFakeClock clock;
  printersim::PrinterStandIn a, b;
  ASSERT_TRUE(a.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
  ASSERT_TRUE(b.listen(QHostAddress(QStringLiteral("127.0.0.77")), a.port()));
  auto& tcp = TcpPrinterConnector::instance();
  tcp.setPrinterPort(a.port());
  auto* stream = tcp._scanSubnet(QStringLiteral("127.0.0"));
  // The scan's time comes from the fake clock, so it is pumped forward until the stream finishes.
  ASSERT_TRUE(test::pumpUntil(*clock, [&] { return stream->isFinished(); }, 100, 100));
  QStringList found;
  for (const auto& d : stream->devices()) found << *d.address;
  // Sorted because the order in which hosts answer is not fixed.
  found.sort();
  EXPECT_EQ(found, (QStringList{QStringLiteral("127.0.0.50"), QStringLiteral("127.0.0.77")}));
  // A /24 has 256 addresses; without .0 and .255 that leaves 254 hosts, each tried once.
  EXPECT_EQ(guard.connects().size(), 254u);
  EXPECT_EQ(a.connectionCount(), 1);
  EXPECT_EQ(b.connectionCount(), 1);
}

TEST(PrinterDiscovery, NetworkSearchOverLoopbackAdaptersProbesNothing) {
  test::LoopbackOnlyGuard guard;  // its adapter source holds only loopback, which is no private network
  auto* stream = PrinterManager::instance().discovery(false, PrinterType::network);
  EXPECT_TRUE(QCoro::waitFor(stream->collect()).empty());
  // An empty result alone could also come from probes that failed, so the guard's record of
  // connects must be empty too.
  EXPECT_TRUE(guard.connects().empty());
}

}  // namespace
}  // namespace vantora
