// Masking of credentials in log texts: every credential shape masked whatever its value's type, and
// ordinary error texts left exactly as they are.
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/redaction.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>

namespace vantora {
namespace {

struct Masked {
  const char* in;
  const char* out;
};

TEST(RedactionTable, CredentialShapesAreMasked) {
  const Masked rows[] = {
      // headers, wherever they appear
      {"Authorization: Bearer abc.def-1", "Authorization: Bearer ***"},
      {"authorization: 4f1c9a0b7e", "authorization: ***"},
      {"request failed: Authorization: tok-123\nnext line", "request failed: Authorization: ***\nnext line"},
      {"headers {Authorization: Bearer tok-123, branchId: 1}", "headers {Authorization: Bearer ***, branchId: 1}"},
      {"Proxy-Authorization: Basic dXNlcjpwYXNz", "Proxy-Authorization: Basic ***"},
      {"Cookie: sid=abc123; theme=dark", "Cookie: ***"},
      {"Set-Cookie: session=xyz; Path=/; HttpOnly", "Set-Cookie: ***"},
      {"X-Api-Key: k-123", "X-Api-Key: ***"},
      {"X-Auth-Token: 998877", "X-Auth-Token: ***"},
      // entries that start a line or a "{...}" list
      {"sessionToken: abc", "sessionToken: ***"},
      {"line one\npassword: hunter2", "line one\npassword: ***"},
      {"sign-in {username: DEMO, pin: 246810}", "sign-in {username: DEMO, pin: ***}"},
      // JSON members, whatever the value's type
      {R"({"authToken":"t0k","name":"x"})", R"({"authToken":"***","name":"x"})"},
      {R"({"password": "p\"w", "pin": '1234'})", R"({"password": "***", "pin": '***'})"},
      {R"({"pin":123456,"username":"DEMO"})", R"({"pin":***,"username":"DEMO"})"},
      {R"({"password": 246810})", R"({"password": ***})"},
      {R"({"sessionToken":"a.b.c"})", R"({"sessionToken":"***"})"},
      {R"({"fcmToken":"f-1","device":"d"})", R"({"fcmToken":"***","device":"d"})"},
      {R"({"managerPin": 135790, "username": "DEMO"})", R"({"managerPin": ***, "username": "DEMO"})"},
      {R"({"offline_login_password_hash":"ab12"})", R"({"offline_login_password_hash":"***"})"},
      {R"({"token": {"value": "x"}, "n": 1})", R"({"token": ***, "n": 1})"},
      {R"({"token": ["a", "b"]})", R"({"token": ***})"},
      {R"({"PASSWORD":"x"})", R"({"PASSWORD":"***"})"},
      {R"({"\u0070in":"1234"})", R"({"\u0070in":"***"})"},
      {R"({"Authorization":"raw-token","Accept":"application/json"})",
       R"({"Authorization":"***","Accept":"application/json"})"},
      {R"({"Cookie":"sid=1"})", R"({"Cookie":"***"})"},
      {R"({"pin":"12)", R"({"pin":"***)"},  // a body cut off inside the value
      {"{'fcmToken': 'zz'}", "{'fcmToken': '***'}"},
      // JSON held in a JSON string (a logged request body)
      {R"({"body":"{\"pin\":\"1234\",\"username\":\"DEMO\"}"})",
       R"({"body":"{\"pin\":\"***\",\"username\":\"DEMO\"}"})"},
      {R"({"body":"{\"password\":246810}"})", R"({"body":"{\"password\":***}"})"},
      // query and form items, also percent-encoded
      {"/login?username=a&password=s3cret&x=1", "/login?username=a&password=***&x=1"},
      {"password=hunter2&user=anna", "password=***&user=anna"},
      {"offline_login_token=zz", "offline_login_token=***"},
      {"/kivra/users/manager?managerPin=135790", "/kivra/users/manager?managerPin=***"},
      {"GET /x?pin=1234 200", "GET /x?pin=*** 200"},
      {"/x?pass%77ord=hunter2&y=1", "/x?pass%77ord=***&y=1"},
      {"/x?%70in=1234", "/x?%70in=***"},
      {"next=%2Flogin%3Fpassword%3Dhunter2%26user%3Danna", "next=%2Flogin%3Fpassword%3D***%26user%3Danna"},
      {"api_key=abc&page=2", "api_key=***&page=2"},
      // user information in addresses
      {"rtsp://admin:12345@192.168.1.10:554/stream", "rtsp://admin:***@192.168.1.10:554/stream"},
      {"open https://user:p%40ss@platform.example/x failed", "open https://user:***@platform.example/x failed"},
      {"rtsp://admin:p@ss@10.0.0.2/live", "rtsp://admin:***@10.0.0.2/live"},
      // blanks around the separator, any letter case, and the prose forms
      {"password = hunter2", "password = ***"},
      {"login with password = hunter2 failed", "login with password = *** failed"},
      {"pIn=1234&user=anna", "pIn=***&user=anna"},
      {"PASSWORD : hunter2", "PASSWORD : ***"},
      {"the password is hunter2, try again", "the password is ***, try again"},
      {"Password was s3cret", "Password was ***"},
      {"manager entered PIN: 135790 at 09:00", "manager entered PIN: *** at 09:00"},
      {"wrong Pin : 4321 here", "wrong Pin : *** here"},
      {"pin code = 2468", "pin code = ***"},
      {"managerPin is 135790", "managerPin is ***"},
      {R"({"pIn":"1234"})", R"({"pIn":"***"})"},
      // a bare bearer token
      {"sent Bearer eyJhbGciOiJIUzI1NiJ9.e30.sig to the server", "sent Bearer *** to the server"},
  };
  static_assert(std::size(rows) >= 30);
  for (const Masked& row : rows) {
    EXPECT_EQ(redactCredentials(QString::fromUtf8(row.in)).toStdString(), row.out) << row.in;
    // Masking twice changes nothing more.
    EXPECT_EQ(redactCredentials(QString::fromUtf8(row.out)).toStdString(), row.out) << row.out;
  }
}

TEST(RedactionTable, OrdinaryTextsStayAsTheyAre) {
  const char* rows[] = {
      "Unexpected token: <",
      "FormatException: Unexpected token: < at position 0",
      "Error: token: <",
      R"(Unexpected token 'u', "unknown" is not valid JSON)",
      "Token expired, please sign in again",
      "Password must be 6 digits; the pin has 6 digits",
      "plain text with a pineapple",
      "Basic settings were reset",
      "status 401",
      R"(API: /kivra/users/me , StatusCode: 401 , Error: {"message":"Unauthorized"} )",
      R"({"message":"wrong pin","pinLength":6,"tokenType":"Bearer","pin":null})",
      R"({"username":"DEMO","deviceName":"pos-1","branchId":2})",
      "https://platform.example/kivra/weighing/myKIVRAData?dateTime=2026-01-15",
      "http://127.0.0.1:8080/x",
      "user=anna&branchId=1&token=",
      "ping: 12 ms, spin=3",
      "Bearer of the receipt",
      "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง",
  };
  for (const char* row : rows) EXPECT_EQ(redactCredentials(QString::fromUtf8(row)).toStdString(), row) << row;
}

TEST(RedactionNames, CredentialNamesByTheirLastWord) {
  for (const char* name : {"pin", "managerPin", "sessionToken", "fcmToken", "SESSIONTOKEN", "password",
                           "offline_login_password_hash", "pinCode", "X-Api-Key", "Set-Cookie", "sessionId",
                           "authorization", "pass%77ord", "client_secret"})
    EXPECT_TRUE(isCredentialName(QString::fromLatin1(name))) << name;
  for (const char* name : {"pinLength", "tokenType", "pineapple", "spin", "username", "branchId", "dateTime",
                           "key", "deviceName", "shipping", "bypass"})
    EXPECT_FALSE(isCredentialName(QString::fromLatin1(name))) << name;
}

// The crash log keeps the error text as it was written and loses the credential.
TEST(RedactionCrashLog, AParserErrorIsStoredAsItIs) {
  const CrashReportService::Run run;
  const QString folder = applicationSupportFolder() + QStringLiteral("/logs");
  QDir(folder).removeRecursively();
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  QCoro::waitFor(CrashReportService::recordError("Unexpected token: <", R"({"pin":135790})"));
  QFile file(folder + QStringLiteral("/2026-01-15.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(),
            "[2026-01-15T09:00:00.000] ERROR: Unexpected token: <\n{\"pin\":***}\n");
}

}  // namespace
}  // namespace vantora
