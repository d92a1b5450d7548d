#pragma once
#include <string>
#include <vector>

namespace tolvik {

// Readies a command-line program before it reads its arguments, and hands them
// over in UTF-8, the program's name first.
// - A reader that goes away (`| head -1`, `| grep -q`) must not end a download
//   half-way: on Linux SIGPIPE is ignored, so writes to it fail instead and the
//   streams stop writing.
// - On Windows the arguments come from the wide command line (argv holds them in
//   the ANSI code page, which cannot spell every file name), and standard output
//   and error are binary: lines end in "\n" there as on Linux, in a file or pipe.
std::vector<std::string> StartCommandLineProgram(int argc, char** argv);

}  // namespace tolvik
