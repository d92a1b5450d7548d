/*
 * Routes StartProcess through a replaceable launcher held in a function-local static; while that
 * launcher is empty, the real StartDetached starts the program.
 */
#include "platform/Process.h"

#include <utility>

#include "platform/DetachedStart.h"

namespace tolvik {
namespace {

ProcessLauncher& Launcher() {
  static ProcessLauncher launcher;
  return launcher;
}

}  // namespace

int StartProcess(const std::string& program, const std::vector<std::string>& arguments) {
  if (Launcher()) return Launcher()(program, arguments);
  return StartDetached(program, arguments);
}

void SetProcessLauncher(ProcessLauncher launcher) { Launcher() = std::move(launcher); }

}  // namespace tolvik
