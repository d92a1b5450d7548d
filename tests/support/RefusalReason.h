#pragma once
#include <sstream>
#include <string>

namespace tolvik::testing {

// What the system says of a file that is not there, of one in a folder that is not
// there, and of a path through a file.
#ifdef _WIN32
inline constexpr const char* kMissingFileCause = "File not found.";
inline constexpr const char* kMissingFolderCause = "Path not found.";
inline constexpr const char* kPathThroughAFileCause = "Path not found.";
#else
inline constexpr const char* kMissingFileCause = "No such file or directory";
inline constexpr const char* kMissingFolderCause = "No such file or directory";
inline constexpr const char* kPathThroughAFileCause = "Not a directory";
#endif

// The line a window's log gives below a refused file: the box's words on one line,
// and what the system said of a file it could not open.
inline std::string RefusalReason(const std::string& box, const std::string& cause = "") {
  std::string line = "   Reason:";
  std::istringstream words(box);
  for (std::string word; words >> word;) line += " " + word;
  return cause.empty() ? line : line + " (" + cause + ")";
}

}  // namespace tolvik::testing
