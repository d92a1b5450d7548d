#pragma once
#include <string>

namespace tolvik {

// `path` is a regular file this user may write, judged as the save itself will be
// (on Linux for the effective user, on Windows by the file's access rights and its
// read-only attribute).
bool MayRewriteFile(const std::string& path);

// This user may create files in `directory`.
bool MayAddFilesTo(const std::string& directory);

}  // namespace tolvik
