/*
 * Copies the arguments from index 1 on; a null or invalid one becomes "", so later ones keep their
 * positions.
 */
#include "platform/launch_arguments.h"

namespace vantora::host {

std::vector<std::string> collectLaunchArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  if (argv == nullptr) return arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i] ? utf8OrEmpty(argv[i]) : std::string());
  return arguments;
}

}  // namespace vantora::host
