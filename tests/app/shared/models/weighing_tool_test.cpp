/*
 * Checks two readings of a weighing tool's JSON, the text of the connection states, and storage of
 * the tool list. WeighingTool::fromJson is strict and gives no value when a member has the wrong
 * kind, while WeightScale::view accepts such input and answers with fallbacks. The storage test
 * saves through one repository class and reads back through another, so it also covers what the
 * two share.
 */
#include "app/core/json.h"
#include "app/shared/enum/digital_weight_scale_connection_state.h"
#include "app/shared/models/weighing_tool.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/weighing_tools_repository.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <nlohmann/json.hpp>

namespace vantora {
namespace {

std::shared_ptr<const Json> map(const char* text) { return std::make_shared<const Json>(*parseJson(std::string(text))); }

TEST(WeighingTool, ToJsonAfterFromJsonOfANameGivesSixteenKeysInOrder) {
  const auto tool = WeighingTool::fromJson(*map(R"({"name":"A"})"));
  ASSERT_TRUE(tool);
  // Only the name was given, so the other fifteen keys must still be written, as null and in this
  // fixed order.
  EXPECT_EQ(dumpJson(tool->toJson()),
            R"({"name":"A","connectionType":null,"serialNumbers":null,"productName":null,"baudRate":null,)"
            R"("dataBits":null,"stopBits":null,"parityBits":null,"newLine":null,"bluetoothDeviceName":null,)"
            R"("bluetoothDeviceId":null,"bluetoothServiceUUID":null,"setDefault":null,)"
            R"("dataTransformEnabled":null,"inverseNumber":null,"decimal":null})");
  const auto full = WeighingTool::fromJson(*map(
      R"({"name":"S","connectionType":"Serial","baudRate":9600,"dataBits":8,"stopBits":1.0,"parityBits":"None","newLine":"CR/LF","setDefault":true})"));
  ASSERT_TRUE(full);
  // The real 1.0 must not become the integer 1 on the way through, since fromJson rejects an
  // integer stopBits.
  EXPECT_EQ(dumpJson(full->toJson()["stopBits"]), "1.0");
}

TEST(WeighingTool, WrongTypesFailTheEntryNotTheList) {
  for (const char* bad : {R"({"name":1})", R"({"baudRate":"9600"})", R"({"stopBits":1})", R"({"setDefault":"true"})",
                          R"([1])"}) {
    EXPECT_FALSE(WeighingTool::fromJson(*map(bad))) << bad;
  }
  // Of four entries, the one with a numeric name and the bare text are dropped, which leaves A and
  // C, so C moves to index 1.
  const auto list = WeighingTool::listFromJson(*map(R"([{"name":"A"},{"name":2},"x",{"name":"C"}])"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, QStringLiteral("C"));
}

TEST(WeightScaleView, FallbacksAndKinds) {
  const auto usb = WeightScale::view(map(R"({"name":"U","connectionType":"Usb","setDefault":"true","decimal":null})"));
  EXPECT_FALSE(usb->isBluetooth());
  // The text "true" is not the boolean, so the view answers false where WeighingTool::fromJson
  // would reject the whole entry.
  EXPECT_FALSE(usb->setDefault());
  EXPECT_EQ(usb->decimal(), QStringLiteral("อัตโนมัติ"));
  // The cast is unchecked, so it is valid only because view() picks the USB serial class when
  // isBluetooth() is false.
  const auto& serial = static_cast<const UsbSerialWeightScale&>(*usb);
  EXPECT_EQ(serial.baudRate(), 0);
  EXPECT_EQ(serial.stopBits(), 0.0);
  EXPECT_EQ(serial.newLine(), QString());
  EXPECT_FALSE(serial.parityBits());
  // A tool without a connectionType is treated as not Bluetooth.
  EXPECT_FALSE(WeightScale::view(map(R"({"name":"M"})"))->isBluetooth());
  const auto ble = WeightScale::view(
      map(R"({"name":"B","connectionType":"Bluetooth","deviceName":"D1","bluetoothDeviceName":"D2","bluetoothServiceUUID":"ffe0"})"));
  ASSERT_TRUE(ble->isBluetooth());
  // With both keys present, deviceName wins over bluetoothDeviceName.
  EXPECT_EQ(static_cast<const BluetoothSerialWeightScale&>(*ble).deviceName(), QStringLiteral("D1"));
  EXPECT_EQ(static_cast<const BluetoothSerialWeightScale&>(*ble).serviceUuid(), QStringLiteral("ffe0"));
}

TEST(ConnectionState, FourteenNamedStates) {
  EXPECT_EQ(toString(DigitalWeightScaleConnectionState::bluetoothDisabled),
            QStringLiteral("DigitalWeightScaleConnectionState.bluetoothDisabled"));
  EXPECT_EQ(toString(DigitalWeightScaleConnectionState::waitingUntilWeightValueAvailable),
            QStringLiteral("DigitalWeightScaleConnectionState.waitingUntilWeightValueAvailable"));
  // Comparing the last state's value plus one with the count works only while the values run from
  // zero without gaps and this state stays last.
  EXPECT_EQ(static_cast<int>(DigitalWeightScaleConnectionState::waitingUntilWeightValueAvailable) + 1,
            kDigitalWeightScaleConnectionStateCount);
}

TEST(WeighingToolsRepository, SavesAndReadsTheWholeListInOrder) {
  WeighingToolsRepository repository;
  DigitalWeightScaleRepository reader;
  // The test needs storage that holds no saved tools when it starts.
  EXPECT_TRUE(reader.get().empty());
  bool done = false;
  // The coroutine reaches its captures through the closure object, so the lambda is kept in a
  // named variable that outlives the task instead of being called as a temporary.
  auto run = [&]() -> QCoro::Task<> {
    std::vector<Json> tools;
    tools.push_back(*map(R"({"name":"A"})"));
    tools.push_back(*map(R"({"name":"B"})"));
    co_await repository.saveWeighingTools(std::move(tools));
    const auto back = co_await repository.getWeighingTools();
    EXPECT_EQ(back.size(), 2u);
    done = true;
  };
  auto t = run();
  // Runs the event loop so that the suspended coroutine can continue, for at most five seconds.
  // Without the ASSERT, a stalled save would let the test return while the coroutine still refers
  // to its locals.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  const auto list = reader.get();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["name"], "B");
}

}  // namespace
}  // namespace vantora
