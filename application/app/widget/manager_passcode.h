#pragma once
// The manager's passcode for an action the server checks again with it (a withdrawal approval): asks
// for the PIN, has the server check it and hands back the accepted digits. A refusal shows its reason and
// asks again, empty, 200 ms (Clock time) after the error dialog has closed; closing the PIN dialog gives
// none. The passcode is never logged; the caller drops it after its one use.
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vantora {

class IDialogs;
class IManagerPinCheck;

// `loading` is told true while the server checks a passcode and false after a refusal; after an
// acceptance it stays true and the caller clears it when its own request has ended.
QCoro::Task<std::optional<QString>> showManagerPasscodeDialog(IDialogs& dialogs, IManagerPinCheck& users,
                                                             std::function<void(bool)> loading = {},
                                                             std::optional<bool> landscape = std::nullopt);

}  // namespace vantora
