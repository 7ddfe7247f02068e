#pragma once
// The address of the platform operator's support chat, which the bill confirmation's "contact admin" link
// opens: "supportChatUrl" in the default key-value container, a setting of the installation. Without a
// usable one there is no link.
#include <QString>

#include <optional>

namespace vantora {

class SupportContactSetting {
 public:
  static constexpr char kKey[] = "supportChatUrl";

  // The stored address when it is one the system may open: http or https with a host and no user part,
  // or a mailto or tel address. None otherwise.
  static std::optional<QString> configured();
  // The rule of configured() for a stored text.
  static std::optional<QString> resolve(const QString& stored);
};

}  // namespace vantora
