#pragma once
#include <string>

namespace tolvik {

// Creates the file `path` with `text`, flushed to the disk with its folder before
// this returns 1. An existing file is never replaced: 0 with `error` then, as for
// any other failure (a partly written new file is removed).
int CreateNewFileDurably(const std::string& path, const std::string& text, std::string& error);

}  // namespace tolvik
