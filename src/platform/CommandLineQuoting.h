#pragma once
#include <string>
#include <vector>

namespace tolvik {

// The one command-line string a Windows program is started with, built so that
// its C runtime (and CommandLineToArgvW) splits it back into exactly `arguments`,
// blanks, quotes and backslashes included. The first argument is the program's
// name as it sees it.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace tolvik
