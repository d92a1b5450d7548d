#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tolvik {

// Starts `program` with `arguments`, each handed over as one argument exactly as given
// (blanks included; no shell, no splitting), and returns at once without waiting for
// it. A `program` without '/' is searched on PATH. The finished program is collected
// in the background, so none is left behind as a zombie. Returns 1 when the program
// was started, 0 when it could not be (not found, not executable).
int StartProcess(const std::string& program, const std::vector<std::string>& arguments);

// Tests replace the launcher to see what would be started; an empty launcher restores
// the real one.
using ProcessLauncher =
    std::function<int(const std::string& program, const std::vector<std::string>& arguments)>;
void SetProcessLauncher(ProcessLauncher launcher);

}  // namespace tolvik
