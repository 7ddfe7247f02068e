#pragma once
// Masks credentials (session tokens, passwords, PINs) in texts bound for a log or the console.
#include <QString>

namespace vantora {

// Replaces the values of credential-like fields with "***": "Authorization: Bearer <token>",
// JSON members and query/form parameters named like a token, password or PIN.
QString redactCredentials(const QString& text);

}  // namespace vantora
