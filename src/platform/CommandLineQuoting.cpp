#include "platform/CommandLineQuoting.h"

namespace tolvik {
namespace {

bool NeedsQuotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Backslashes are plain characters unless a quote follows them: then each one is
// doubled, and the quote itself escaped.
void AppendQuoted(const std::string& argument, std::string& line) {
  if (!NeedsQuotes(argument)) {
    line += argument;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // The closing quote must not be taken for an escaped one.
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

std::string WindowsCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    AppendQuoted(arguments[i], line);
  }
  return line;
}

}  // namespace tolvik
