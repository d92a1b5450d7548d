#pragma once
#include <string>

namespace tolvik {

// How standard output fared: a write that failed is kept with its cause, so a
// command tells a reader that went away (`| head -1`, `| grep -q`), which must not
// make a flash look failed, from output that was lost (a full disk, /dev/full, an
// I/O error), which must: a program reading it would get nothing, or half, and a
// status that says all went well.
enum class OutputLoss { kNone, kReaderGone, kWriteFailed };

// Makes std::cout write to the process's standard output through a buffer of its
// own that notes the first failed write. Called once, before anything is written;
// the programs' tests, which run the commands in-process, leave std::cout as it is.
void WatchStandardOutput();

// What became of standard output so far; `cause` names the failure in the system's
// words ("No space left on device"), empty when none was seen.
OutputLoss StandardOutputLoss(std::string& cause);

}  // namespace tolvik
