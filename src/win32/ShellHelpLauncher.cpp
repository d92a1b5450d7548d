#include "win32/ShellHelpLauncher.h"

// windows.h first: the other headers use its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

#include "platform/CommandLineQuoting.h"
#include "platform/Process.h"
#include "platform/WideText.h"

namespace tolvik {
namespace {

// The Linux default, which names the desktop's opener there.
constexpr const char* kDesktopOpener = "xdg-open";
// ShellExecuteW reports success with a value above 32.
constexpr INT_PTR kShellExecuteFailedAtOrBelow = 32;

int ShellStart(const std::string& program, const std::vector<std::string>& arguments) {
  HINSTANCE started = nullptr;
  if (program.empty() || program == kDesktopOpener) {
    if (arguments.empty()) return 0;
    started = ShellExecuteW(nullptr, L"open", WideFromUtf8(arguments.front()).c_str(), nullptr,
                            nullptr, SW_SHOWNORMAL);
  } else {
    // The arguments as a command line quotes them, without the program's name.
    std::vector<std::string> line{"x"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const std::string quoted = WindowsCommandLine(line);
    const std::string parameters = quoted.size() > 2 ? quoted.substr(2) : "";
    started = ShellExecuteW(nullptr, L"open", WideFromUtf8(program).c_str(),
                            WideFromUtf8(parameters).c_str(), nullptr, SW_SHOWNORMAL);
  }
  return reinterpret_cast<INT_PTR>(started) > kShellExecuteFailedAtOrBelow ? 1 : 0;
}

}  // namespace

void OpenHelpThroughShell() { SetProcessLauncher(ShellStart); }

}  // namespace tolvik
