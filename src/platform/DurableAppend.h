#pragma once
#include <string>

namespace tolvik {

// Adds `line` and a line end to the file at `path` with one write on a file opened
// for appending (created when missing, never truncated), then flushes it to the
// disk, so that processes writing side by side and a power cut leave whole lines
// only. Returns 1, or 0 with `error` saying what failed.
int AppendLineDurably(const std::string& path, const std::string& line, std::string& error);

// Opens the file at `path` for appending, creating it when missing, and closes it
// again without waiting (a FIFO with no reader refuses at once): a log that cannot
// take a line is known before the work it records begins. Returns 1, or 0 with
// `error` saying what failed.
int TryOpenForAppend(const std::string& path, std::string& error);

}  // namespace tolvik
