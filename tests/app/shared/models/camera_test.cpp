// The saved camera: how two records are told to be the same camera, what counts as a USB or a device
// camera, and how a stored map is read.
#include <gtest/gtest.h>

#include "app/shared/models/camera.h"

#include <nlohmann/json.hpp>

namespace vantora {
namespace {

// An empty argument leaves the field unset instead of storing an empty string, so cam("", "A") is
// a camera without an id. Names go through UTF-8 because the tests use Thai ones; the other fields
// are plain ASCII.
Camera cam(const char* id, const char* name, const char* deviceId = "", const char* sourceType = "") {
  Camera c;
  if (*id) c.id = QString::fromLatin1(id);
  if (*name) c.name = QString::fromUtf8(name);
  if (*deviceId) c.deviceId = QString::fromLatin1(deviceId);
  if (*sourceType) c.sourceType = QString::fromLatin1(sourceType);
  return c;
}

struct SameCase {
  // Becomes part of the test's name, so it must be unique and consist of letters, digits or
  // underscores.
  const char* name;
  Camera a;
  Camera b;
  bool same;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SameCase. Without it, failures would show the raw bytes of the struct.
void PrintTo(const SameCase& c, std::ostream* os) { *os << c.name; }
class CameraIdentity : public ::testing::TestWithParam<SameCase> {};

// Two ids decide alone. Otherwise, a device id on either side makes device and source decide, even
// against equal names; the name counts only when neither has a device id.
TEST_P(CameraIdentity, ByIdElseByNameElseByDeviceAndSource) {
  const SameCase& c = GetParam();
  EXPECT_EQ(c.a.isSameCamera(c.b), c.same);
  EXPECT_EQ(c.b.isSameCamera(c.a), c.same) << "the test is symmetric";
}

// Two blank records count as the same camera, since their missing names are equal. In
// OneDeviceIdOnly the equal names do not help, because one side has a device id and the other has
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraIdentity,
    ::testing::Values(SameCase{"EqualIds", cam("1", "A"), cam("1", "B"), true},
                      SameCase{"OtherIdsSameName", cam("1", "A"), cam("2", "A"), false},
                      SameCase{"OneWithoutIdByName", cam("1", "A"), cam("", "A"), true},
                      SameCase{"NoDeviceIdsOtherNames", cam("", "A"), cam("", "B"), false},
                      SameCase{"BothNamelessNoIds", cam("", ""), cam("", ""), true},
                      SameCase{"SameDeviceAndSource", cam("", "A", "usb-1", "external"), cam("", "B", "usb-1", "external"), true},
                      SameCase{"SameDeviceOtherSource", cam("", "A", "usb-1", "external"), cam("", "A", "usb-1", "internal"), false},
                      SameCase{"OneDeviceIdOnly", cam("", "A", "usb-1", "external"), cam("", "A"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraSettings, EveryStoredFieldButTheDefaultMarkCounts) {
  Camera a = cam("1", "หน้าร้าน");
  a.ip = QStringLiteral("192.168.1.20");
  a.port = QString();  // present but empty: another setting than a missing port
  Camera b = a;
  // a has no default mark at all, so a missing mark and a set one must compare as equal settings.
  b.setDefault = true;
  EXPECT_TRUE(a.hasSameSettings(b));
  b.port.reset();
  EXPECT_FALSE(a.hasSameSettings(b));
  // Copying again restores the port, so the password is the only difference left for the next
  // check.
  b = a;
  b.password = QStringLiteral("new");
  EXPECT_FALSE(a.hasSameSettings(b));
  EXPECT_FALSE(a.hasSameSettings(cam("2", "หน้าร้าน")));
}

// An empty string means the field is left unset. The two expected results are independent: an "ip"
// camera with the path " USB " is a USB camera but not a device camera, and "internal" is the
// reverse.
struct KindCase {
  const char* sourceType;
  const char* fullPath;
  bool usb;
  bool device;
};
class CameraKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(CameraKind, UsbByTypeOrPathDeviceByType) {
  const KindCase& c = GetParam();
  Camera camera;
  if (*c.sourceType) camera.sourceType = QString::fromLatin1(c.sourceType);
  if (*c.fullPath) camera.fullPath = QString::fromLatin1(c.fullPath);
  EXPECT_EQ(camera.isConfiguredUsbCamera(), c.usb) << c.sourceType << "/" << c.fullPath;
  EXPECT_EQ(camera.isDeviceCamera(), c.device) << c.sourceType << "/" << c.fullPath;
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraKind,
                         ::testing::Values(KindCase{"external", "", true, true}, KindCase{"internal", "", false, true},
                                           KindCase{"ip", " USB ", true, false}, KindCase{"", "rtsp://x", false, false},
                                           KindCase{"", "", false, false}));

TEST(CameraJson, ReadsTheStoredMapAndSkipsADamagedEntry) {
  // Two of five entries survive. c2 has a number as port, c3 a text as default mark, and "c4" is
  // no object; each is dropped without affecting its neighbours. The last entry lacks an id and is
  // still accepted.
  const Json list = Json::array({Json{{"id", "c1"}, {"name", "หน้าร้าน"}, {"port", ""}, {"setDefault", true},
                                      {"sourceType", "ip"}, {"deviceId", nullptr}},
                                 Json{{"id", "c2"}, {"port", 554}}, Json{{"id", "c3"}, {"setDefault", "yes"}},
                                 Json("c4"), Json{{"name", "ลานจอด"}}});
  const QList<Camera> cameras = Camera::listFromJson(list);
  // Fatal, because the lines below index both cameras.
  ASSERT_EQ(cameras.size(), 2);
  EXPECT_EQ(cameras[0].id, QStringLiteral("c1"));
  EXPECT_EQ(cameras[0].port, QString());
  EXPECT_TRUE(cameras[0].port.has_value());
  EXPECT_TRUE(cameras[0].setDefault);
  // A stored null reads the same as a missing key.
  EXPECT_FALSE(cameras[0].deviceId.has_value());
  EXPECT_EQ(cameras[1].label(), QString::fromUtf8("ลานจอด"));
  // setDefault is an optional, so this asks whether a mark is present; the entry has no such key.
  EXPECT_FALSE(cameras[1].setDefault);
  EXPECT_EQ(Camera().label(), QStringLiteral("-"));
  // Reading a single record throws on a wrong type; it is the list reader that turns this into a
  // skipped entry.
  EXPECT_THROW(Camera::fromJson(Json{{"ip", 1}}), JsonTypeError);
  EXPECT_TRUE(Camera::listFromJson(Json::object()).isEmpty());
}

TEST(CameraJson, TheBuiltInEntryWritesItsThreeFieldsAndTenNulls) {
  const Json golden = parseJson(std::string(R"({"id":"built-in","name":"กล้องเครื่อง","ip":null,"protocal":null,)"
                                            R"("username":null,"password":null,"port":null,"path":null,)"
                                            R"("fullPath":null,"setDefault":null,"brand":null,)"
                                            R"("sourceType":"internal","deviceId":null})"))
                          .value();
  // Comparing the written text instead of the parsed values makes the order of keys count.
  EXPECT_EQ(dumpJson(Camera::builtIn().toJson()), dumpJson(golden)) << "keys in the stored order";
  // Without an argument the mark is written as null, which differs from an explicit false.
  EXPECT_EQ(Camera::builtIn(true).toJson()["setDefault"], true);
  EXPECT_EQ(Camera::builtIn(false).toJson()["setDefault"], false);
}

TEST(CameraJson, ARecordWrittenAndReadBackIsTheSameRecord) {
  Camera c = cam("9", " Gate ", "usb-2", "external");
  // Present but empty: it must come back as an empty password, not a missing one.
  c.password = QString();
  c.port = QStringLiteral("554");
  c.setDefault = false;
  const Camera back = Camera::fromJson(c.toJson());
  EXPECT_TRUE(back.hasSameSettings(c));
  // hasSameSettings ignores the default mark, so the full JSON is compared as well.
  EXPECT_EQ(back.toJson(), c.toJson());
  EXPECT_TRUE(back.setDefault.has_value());
  EXPECT_FALSE(Camera::fromJson(Json::object()).setDefault.has_value());
  EXPECT_EQ(Camera::fromJson(Json::object()).toJson()["setDefault"], nullptr);
}

struct NameCase {
  std::optional<QString> name;
  QString normalized;
};
class CameraName : public ::testing::TestWithParam<NameCase> {};

// Only the outer blanks go; the one inside the Thai name stays. A missing name gives an empty
// string, the same as an empty name.
TEST_P(CameraName, TrimmedAndLowerCased) {
  EXPECT_EQ(Camera::normalizeName(GetParam().name), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraName,
                         ::testing::Values(NameCase{std::nullopt, QString()}, NameCase{QString(), QString()},
                                           NameCase{QStringLiteral("  Gate \t"), QStringLiteral("gate")},
                                           NameCase{QStringLiteral("GATE"), QStringLiteral("gate")},
                                           NameCase{QStringLiteral("หน้า ร้าน "), QStringLiteral("หน้า ร้าน")}));

}  // namespace
}  // namespace vantora
