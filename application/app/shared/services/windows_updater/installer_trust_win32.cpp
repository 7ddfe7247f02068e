/*
 * Asks WinVerifyTrust for a verdict on a file, without any dialog, and turns the status into a
 * bool and a short reason. The verify and close calls work on the same WINTRUST_DATA, so they must
 * stay paired and in that order.
 */
#include "installer_trust_win32.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>

namespace vantora::win32 {

namespace {

// The unsigned cast prints a negative status as its eight hex digits: -2146762487 becomes
// 0x800B0109.
std::wstring hexStatus(LONG status) {
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(status));
  return text;
}

}  // namespace

bool verifyInstallerSignature(const std::wstring& path, std::wstring* error) {
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  // Revocation is checked along the whole chain; an installer signed with a revoked key is refused.
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_SAFER_FLAG;

  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The verify call allocates state kept in data; this second call frees it whatever the verdict,
  // so it must come before the returns.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

  if (status == ERROR_SUCCESS) return true;
  if (error) {
    switch (status) {
      case TRUST_E_NOSIGNATURE: *error = L"the installer is not signed"; break;
      case TRUST_E_EXPLICIT_DISTRUST: *error = L"the installer's signer is distrusted"; break;
      case TRUST_E_SUBJECT_NOT_TRUSTED: *error = L"the installer's signature is not trusted"; break;
      case CRYPT_E_SECURITY_SETTINGS: *error = L"signature checks are disabled by policy"; break;
      default: *error = L"the installer's signature check failed (" + hexStatus(status) + L")"; break;
    }
  }
  return false;
}

}  // namespace vantora::win32
