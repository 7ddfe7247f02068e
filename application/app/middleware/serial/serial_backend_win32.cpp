// COM ports over Win32: the Setup API listing of the COM-port interface class, overlapped handles, the
// device control block for line settings and the escape functions for DTR and RTS.
#include "app/middleware/serial/serial_backend.h"
#include "app/middleware/serial/windows_port_rows.h"

#include <windows.h>
#include <setupapi.h>
#include <initguid.h>
#include <devguid.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantora {
namespace {

// {86E0D1E0-8089-11D0-9CE4-08003E301F73}
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// The length -1 makes the call count the terminator: "COM3" needs 5 bytes, so the string gets 4
// and the closing zero of the second call lands on the string's own. Null or empty text and a
// failed size call give an empty string.
std::string narrow(const wchar_t* text) {
  if (!text || !*text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring widen(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

// The size passed leaves out the last wchar_t, so the zeroed buffer stays terminated whatever is
// written into it. A property that is missing or too long for the buffer gives an empty string,
// which leaves that field of the row blank instead of failing the listing.
std::string property(HDEVINFO set, SP_DEVINFO_DATA& info, DWORD which) {
  wchar_t buffer[256] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(set, &info, which, nullptr, reinterpret_cast<BYTE*>(buffer),
                                         sizeof(buffer) - sizeof(wchar_t), nullptr)) {
    return {};
  }
  return narrow(buffer);  // a multi-string hardware id: its first entry
}

// Reads the thread's last error, so it belongs straight after the failed call, with no other Win32
// call in between.
[[noreturn]] void failWin32(const std::string& what) {
  throw SerialPortError(what + ", win32 error code is " + std::to_string(GetLastError()));
}

// Owns the handle from construction on and closes it once: close() marks it INVALID_HANDLE_VALUE,
// so the destructor may follow an explicit close. read() and write() share one manual-reset event,
// so it is reset before each transfer and only one transfer may be in flight at a time.
class Win32SerialConnection final : public SerialConnection {
 public:
  Win32SerialConnection(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~Win32SerialConnection() override {
    close();
    if (event_) CloseHandle(event_);
  }

  void configure(int baudRate, int dataBits, int parity, int stopBits) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Starting from the current state keeps the fields not set below, such as flow control, as the
    // driver has them.
    if (!GetCommState(handle_, &dcb)) failWin32(name_ + ": GetCommState");
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.ByteSize = static_cast<BYTE>(dataBits);
    // Here 3 stands for 1.5 stop bits, while Win32 numbers its constants differently, so the value
    // can't be passed on as it is. Parity 0 to 4 does match NOPARITY to SPACEPARITY; other values
    // become no parity.
    dcb.StopBits = stopBits == 2 ? TWOSTOPBITS : stopBits == 3 ? ONE5STOPBITS : ONESTOPBIT;
    dcb.Parity = static_cast<BYTE>(parity >= 0 && parity <= 4 ? parity : 0);
    dcb.fBinary = TRUE;
    dcb.fParity = dcb.Parity != NOPARITY;
    if (!SetCommState(handle_, &dcb)) failWin32(name_ + ": SetCommState");
  }

  void setDtr(bool on) override {
    if (!EscapeCommFunction(handle_, on ? SETDTR : CLRDTR)) failWin32(name_ + ": DTR");
  }
  void setRts(bool on) override {
    if (!EscapeCommFunction(handle_, on ? SETRTS : CLRRTS)) failWin32(name_ + ": RTS");
  }

  void close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // Reset to plain settings before the handle goes, so the next program finds the port as usual.
    try {
      configure(9600, 8, 0, 1);
    } catch (...) {
    }
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  std::size_t read(std::uint8_t* into, std::size_t max) override {
    if (handle_ == INVALID_HANDLE_VALUE) throw SerialPortError(name_ + " is not open");
    COMSTAT status{};
    DWORD errors = 0;
    // Besides giving the queue length, this clears a pending line error, which can hold up further
    // transfers.
    if (!ClearCommError(handle_, &errors, &status)) failWin32(name_ + ": ClearCommError");
    // Asking for no more than is queued keeps the read from waiting: 5000 bytes queued and room
    // for 4096 give 4096 now and the rest on the next call. Zero tells the caller that the queue
    // is empty.
    const DWORD queued = status.cbInQue < max ? status.cbInQue : static_cast<DWORD>(max);
    if (queued == 0) return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_;
    ResetEvent(event_);
    DWORD got = 0;
    if (!ReadFile(handle_, into, queued, &got, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) failWin32(name_ + ": ReadFile");
      if (!GetOverlappedResult(handle_, &overlapped, &got, TRUE)) failWin32(name_ + ": ReadFile");
    }
    return got;
  }

  bool write(const std::uint8_t* data, std::size_t size, const std::function<bool()>& expired) override {
    if (handle_ == INVALID_HANDLE_VALUE) throw SerialPortError(name_ + " is not open");
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = event_;
      ResetEvent(event_);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
      DWORD wrote = 0;
      if (!WriteFile(handle_, data + done, chunk, &wrote, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) failWin32(name_ + ": WriteFile");
        // Overlapped: wait in slices so that the caller's time-out decides, and cancel what is pending.
        while (WaitForSingleObject(event_, 20) == WAIT_TIMEOUT) {
          if (!expired()) continue;
          CancelIo(handle_);
          // CancelIo only asks for the cancel. Waiting here keeps the OVERLAPPED and the caller's
          // data alive until the driver has let go of them; some bytes may have gone out although
          // the result is false.
          GetOverlappedResult(handle_, &overlapped, &wrote, TRUE);
          return false;
        }
        if (!GetOverlappedResult(handle_, &overlapped, &wrote, FALSE)) failWin32(name_ + ": WriteFile");
      }
      done += wrote;
      if (wrote == 0 && expired()) return false;
    }
    return true;
  }

 private:
  HANDLE handle_;
  HANDLE event_ = nullptr;
  std::string name_;
};

class Win32SerialBackend final : public SerialBackend {
 public:
  std::vector<SerialPortRow> listPorts() override {
    std::vector<WindowsSerialPortInfo> listing;
    HDEVINFO set = SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) failWin32("SetupDiGetClassDevs");
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
      WindowsSerialPortInfo row;
      if (HKEY key = SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
          key != INVALID_HANDLE_VALUE) {
        wchar_t name[256] = {};
        // One wchar_t is held back here too, as a registry string may be stored without its
        // terminator.
        DWORD size = sizeof(name) - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
          row.portName = narrow(name);
        }
        RegCloseKey(key);
      }
      row.friendlyName = property(set, info, SPDRP_FRIENDLYNAME);
      row.hardwareId = property(set, info, SPDRP_HARDWAREID);
      row.manufacturer = property(set, info, SPDRP_MFG);
      wchar_t instance[256] = {};
      if (SetupDiGetDeviceInstanceIdW(set, &info, instance, 255, nullptr)) row.instanceId = narrow(instance);
      if (!row.portName.empty()) listing.push_back(row);
    }
    SetupDiDestroyDeviceInfoList(set);
    return rowsFromWindowsListing(listing);
  }

  std::unique_ptr<SerialConnection> open(const std::string& portName) override {
    // The device prefix is needed from COM10 up; lower names open with it as well.
    const std::wstring path = L"\\\\.\\" + widen(portName);
    // Share mode 0 makes the open exclusive: while the handle lives, another open of the port
    // fails.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // The busy test reads this text, so its wording and isPortBusyErrorText() must stay in step.
      const std::string text = portName + ": open failed, win32 error code is " + std::to_string(GetLastError());
      if (isPortBusyErrorText(text)) throw SerialPortBusyError(portName);
      throw SerialPortError(text);
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // reads return what is queued at once
    SetCommTimeouts(handle, &timeouts);
    // The connection owns the handle before configure() runs, so a throw there still closes it.
    auto connection = std::make_unique<Win32SerialConnection>(handle, portName);
    connection->configure(115200, 8, 0, 1);
    return connection;
  }
};

}  // namespace

std::unique_ptr<SerialBackend> createPlatformSerialBackend() { return std::make_unique<Win32SerialBackend>(); }

}  // namespace vantora
