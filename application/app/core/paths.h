#pragma once
#include <QString>

namespace vantora {

// The per-user application-support folder (created on demand by its users), e.g.
// ~/.local/share/Moravel/vantora_store. Every stored file of the app lives below it.
QString applicationSupportFolder();

}  // namespace vantora
