#pragma once
#include <string>

namespace tolvik {

// Writes `bytes` as the new contents of the file `path` names, keeping what the user
// set up around it:
// - a symbolic link is followed and its target written (a dangling link creates its
//   target); the link itself stays a link;
// - an existing file keeps its permission bits and its owner and group;
// - the new contents take the old ones' place only once complete (a temporary file
//   beside the target, renamed over it), so a failed save leaves the old file whole.
//   Where that would break something the user relies on (the file has a second name,
//   belongs to someone else, or its directory takes no new files) the file is
//   rewritten in place instead;
// - a missing parent directory is created.
// Something other than a regular file in the target's place (a directory, device or
// pipe) is left alone and the save fails. Returns 1 on success, 0 on failure.
int SaveFileContents(const std::string& path, const std::string& bytes);

// The path `path` leads to once its symbolic links are followed (the path itself when
// it is not a link, or the first name that does not exist yet). Empty when the links
// run in a loop or cannot be read.
std::string FollowLinks(const std::string& path);

}  // namespace tolvik
