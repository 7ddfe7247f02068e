// Sign-in and profile over real HTTP, in the shapes the app reads.
#include "http_client.h"
#include "simulator/core/demo_shop.h"
#include "support/simulator_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

namespace demo = sim::demo;

// Signs in over HTTP and uses the token that comes back to read the profile. login() posts a JSON
// body and me() asks for the profile with whatever headers it is given, so a test usually takes
// data.token from the first and puts it into the Authorization header of the second. Two
// parameterized suites add the refusals, one for sign-in bodies and one for tokens. The last test
// stops the simulator and searches its database file for the secrets used.
class SignInTest : public SimulatorFixture {
 protected:
  HttpResult login(const Json& body) {
    return httpSend(network, "POST", url("/kivra/users/login"),
                    {{"Accept", "application/json"}, {"Content-Type", "application/json"}}, dumpJsonBytes(body));
  }
  static Json appBody(const std::string& user, const std::string& pin) {
    // What the app sends, in its key order.
    return Json{{"device", "SERIAL-1"}, {"pin", pin}, {"username", user}, {"deviceName", "FRONT-PC"},
                {"appVersion", "1.18.0"}};
  }
  // Takes the headers whole, so that a test can leave the Authorization header out or send a bad
  // one.
  HttpResult me(const Headers& headers) { return httpSend(network, "GET", url("/kivra/users/me"), headers); }

  QNetworkAccessManager network;
};

TEST_F(SignInTest, RightCredentialsGiveATokenInData) {
  const HttpResult result = login(appBody(demoUserName().toStdString(), demoPassword().toStdString()));
  ASSERT_EQ(result.status, 200) << result.body.toStdString();
  EXPECT_TRUE(result.contentType.startsWith("application/json"));
  const auto body = result.json();
  ASSERT_TRUE(body && (*body)["data"].is_object());
  const Json& data = (*body)["data"];
  ASSERT_TRUE(data["token"].is_string());
  // Anchored at both ends: exactly 64 lowercase hex digits, which is 32 bytes written out.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                  .match(QString::fromStdString(data["token"].get<std::string>()))
                  .hasMatch());
  EXPECT_EQ(data["deviceUser"], demo::kDeviceUserName);
  EXPECT_EQ(data["isDelete"], false);
  EXPECT_TRUE((*body)["message"].is_string());
}

TEST_F(SignInTest, EachSignInGetsItsOwnToken) {
  const auto first = login(appBody("DEMO", demoPassword().toStdString())).json();
  const auto second = login(appBody("DEMO", demoPassword().toStdString())).json();
  ASSERT_TRUE(first && second);
  // Both sign-ins are of the same user with the same password, so a token derived from these alone
  // would come out equal and fail.
  EXPECT_NE((*first)["data"]["token"], (*second)["data"]["token"]);
}

TEST_F(SignInTest, UserNameIsTakenWithoutRegardToCaseAndBlanks) {
  // Blanks around the name are dropped and its case is ignored, so this is the user DEMO. The
  // password gets no such treatment: a trailing blank there is refused in the table below.
  EXPECT_EQ(login(appBody("  demo ", demoPassword().toStdString())).status, 200);
}

// A deleted account must still get a token, because the call that restores it is made with one.
// The client learns the state from isDelete, not from the status.
TEST_F(SignInTest, DeletedAccountSignsInWithIsDelete) {
  const HttpResult result = login(appBody(demo::kDeletedUserName, demo::kDeletedPassword));
  ASSERT_EQ(result.status, 200);
  const auto body = result.json();
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["data"]["isDelete"], true);
  EXPECT_TRUE((*body)["data"]["token"].is_string());
}

// The body is kept as raw text and not as Json, so that a case can hold a cut-off document or
// nothing at all.
struct RejectedLogin {
  const char* name;
  std::string body;
  int status;
  const char* message;  // empty: any non-empty message
};
void PrintTo(const RejectedLogin& c, std::ostream* os) { *os << c.name; }


class RejectedLoginTest : public SignInTest, public ::testing::WithParamInterface<RejectedLogin> {};

TEST_P(RejectedLoginTest, AnswersWithStatusAndMessage) {
  // Posts the text itself and does not go through login(), which serializes a Json value and so
  // could not send malformed input.
  const HttpResult result = httpSend(network, "POST", url("/kivra/users/login"),
                                     {{"Content-Type", "application/json"}}, QByteArray::fromStdString(GetParam().body));
  EXPECT_EQ(result.status, GetParam().status) << result.body.toStdString();
  // A std::string cannot be built from a null pointer, so a case without a fixed message gives an
  // empty text and not nullptr.
  const std::string expected = GetParam().message;
  if (expected.empty()) {
    EXPECT_FALSE(result.message().empty()) << result.body.toStdString();
  } else {
    EXPECT_EQ(result.message(), expected);
  }
  const auto body = result.json();
  ASSERT_TRUE(body && body->is_object());
  // contains() is asked first because the body is const here, and operator[] on a const JSON
  // object must not be used with a key that is absent. A refusal may carry data, but no token in
  // it.
  EXPECT_FALSE(body->contains("data") && (*body)["data"].contains("token"));
}

// An unknown user and a wrong password give the same status and message, so the answer does not
// tell which names exist. Wrong credentials are 401; a body of the wrong shape is 400 with the
// field named. Some 401 cases send no device and still get as far as the password, so device may
// be missing, but it must be a text when present. The quote in SqlInUserName has to be taken as
// part of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedLoginTest,
    ::testing::Values(
        RejectedLogin{"WrongPassword", R"({"device":"S","pin":"000000","username":"DEMO"})", 401, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"},
        RejectedLogin{"UnknownUser", R"({"device":"S","pin":"246810","username":"NOBODY"})", 401, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"},
        RejectedLogin{"AnotherAccountsPassword", R"({"pin":"111111","username":"DEMO"})", 401, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"},
        RejectedLogin{"SqlInUserName", R"({"pin":"246810","username":"DEMO' OR '1'='1"})", 401, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"},
        RejectedLogin{"PasswordWithTrailingBlank", R"({"pin":"246810 ","username":"DEMO"})", 401, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"},
        RejectedLogin{"MissingPin", R"({"username":"DEMO"})", 400, "\"pin\" must be a text"},
        RejectedLogin{"NumericPin", R"({"pin":246810,"username":"DEMO"})", 400, "\"pin\" must be a text"},
        RejectedLogin{"MissingUserName", R"({"pin":"246810"})", 400, "\"username\" must be a text"},
        RejectedLogin{"DeviceNotText", R"({"pin":"246810","username":"DEMO","device":5})", 400, "\"device\" must be a text"},
        RejectedLogin{"BodyIsAnArray", R"(["DEMO","246810"])", 400, ""},
        RejectedLogin{"NoBody", "", 400, ""},
        RejectedLogin{"MalformedJson", R"({"pin":"246810","username":)", 400, "Malformed JSON body"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, ProfileWithTheTokenHasTheAccountInData) {
  const auto signedIn = login(appBody("DEMO", demoPassword().toStdString())).json();
  ASSERT_TRUE(signedIn);
  // The token is passed on just as received, with no scheme word in front.
  const QByteArray token = QByteArray::fromStdString((*signedIn)["data"]["token"].get<std::string>());
  const HttpResult result = me({{"Authorization", token}});
  ASSERT_EQ(result.status, 200) << result.body.toStdString();
  const auto body = result.json();
  ASSERT_TRUE(body && (*body)["data"].is_object());
  const Json& data = (*body)["data"];
  // The type is checked apart from the value, as the JSON library would accept 1.0 as equal to 1.
  EXPECT_TRUE(data["id"].is_number_integer());
  EXPECT_EQ(data["id"], 1);
  EXPECT_TRUE(data["vantoId"].is_number_integer());
  EXPECT_TRUE(data["vantoName"].is_string());
  EXPECT_EQ(data["isWasteBank"], false);
  EXPECT_EQ(data["isPDPA"], true);
}

TEST_F(SignInTest, ProfileTellsWhichAccountTheTokenBelongsTo) {
  // This account has both flags the other way round from DEMO: no consent, and a waste bank. A
  // profile that ignored the token and answered with the first account would fail on each check.
  const auto signedIn = login(appBody(demo::kNoConsentUserName, demo::kNoConsentPassword)).json();
  ASSERT_TRUE(signedIn);
  const HttpResult result =
      me({{"Authorization", QByteArray::fromStdString((*signedIn)["data"]["token"].get<std::string>())}});
  ASSERT_EQ(result.status, 200);
  const auto body = result.json();
  EXPECT_EQ((*body)["data"]["username"], demo::kNoConsentUserName);
  EXPECT_EQ((*body)["data"]["isPDPA"], false);
  EXPECT_EQ((*body)["data"]["isWasteBank"], true);
}

// sendHeader tells a request without the header from one whose header is empty; the value alone
// could not show the difference.
struct RefusedToken {
  const char* name;
  bool sendHeader;
  const char* value;  // "<token>" is replaced with a valid token
};
void PrintTo(const RefusedToken& c, std::ostream* os) { *os << c.name; }


class RefusedTokenTest : public SignInTest, public ::testing::WithParamInterface<RefusedToken> {};

TEST_P(RefusedTokenTest, ProfileAnswers401WithMessage) {
  Headers headers;
  if (GetParam().sendHeader) {
    // The valid token is put in here and not in the table, because the table's values are built
    // before any test runs, when there is no simulator to ask for one.
    QByteArray value(GetParam().value);
    value.replace("<token>", demoToken().toLatin1());
    headers.append({"Authorization", value});
  }
  const HttpResult result = me(headers);
  EXPECT_EQ(result.status, 401);
  EXPECT_FALSE(result.message().empty()) << result.body.toStdString();
}

// With the suffix the value is a valid token and one more character, so it passes only if the
// comparison stops early; the whole value has to match.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedTokenTest,
                         ::testing::Values(RefusedToken{"NoHeader", false, ""}, RefusedToken{"EmptyHeader", true, ""},
                                           RefusedToken{"UnknownToken", true, "0123456789abcdef"},
                                           // The token goes raw: a scheme word in front makes it unknown.
                                           RefusedToken{"BearerScheme", true, "Bearer <token>"},
                                           RefusedToken{"TokenWithSuffix", true, "<token>x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, SecretsAreNotStoredInClear) {
  const auto signedIn = login(appBody("DEMO", demoPassword().toStdString())).json();
  ASSERT_TRUE(signedIn);
  const QByteArray token = QByteArray::fromStdString((*signedIn)["data"]["token"].get<std::string>());
  // The simulator is stopped before its file is read, so the search does not run on a database
  // that is still in use.
  sim().stop();
  QFile file(databasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Looks for the exact bytes anywhere in the file, in whatever table they might be. Storage finds
  // sessions by a digest of the token, so the token itself has no reason to appear.
  EXPECT_FALSE(bytes.contains(token));
  EXPECT_FALSE(bytes.contains(demo::kPassword));
  EXPECT_FALSE(bytes.contains(demo::kManagerPin));
}

}  // namespace
}  // namespace vantora::test
