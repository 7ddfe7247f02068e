#pragma once
// Masks credentials (session tokens, passwords, PINs, cookies) in texts bound for a log or the console.
// Only the shapes that carry a credential are touched; ordinary prose ("Unexpected token: <") stays as it is.
#include <QString>

namespace vantora {

// Replaces with "***" the values of:
// - the headers "Authorization", "Proxy-Authorization" (the scheme word stays), "Cookie", "Set-Cookie" and
//   "X-..." headers named as credentials, wherever they appear; other "Name: value" entries named as
//   credentials where they start a line or an entry of a "{...}" list;
// - JSON members named as credentials, whatever the value's type (also inside JSON held in a string);
// - query and form items named as credentials ("a=1&pin=2"), also percent-encoded ("pin%3D2");
// - the password in a URL's user information ("rtsp://admin:***@host");
// - a long token after "Bearer".
QString redactCredentials(const QString& text);

// Whether a field, header or query item of this name carries a credential ("pin", "managerPin",
// "sessionToken", "fcmToken", "password_hash", "X-Api-Key", "Set-Cookie", ...). Percent-encoding in the
// name is decoded first; "pinLength" or "tokenType" are not credentials.
bool isCredentialName(const QString& name);

}  // namespace vantora
