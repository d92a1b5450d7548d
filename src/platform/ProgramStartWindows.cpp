// A command-line program's start on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// The system's other headers need windows.h before them.
#include <shellapi.h>

#include <cstdio>

#include "platform/ProgramStart.h"
#include "platform/WideText.h"

namespace tolvik {

std::vector<std::string> StartCommandLineProgram(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace tolvik
