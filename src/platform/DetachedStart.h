#pragma once
// The system's half of StartProcess (platform/Process.h): starts the program with its
// arguments and does not wait for it. 1 when it started, 0 when it could not.
#include <string>
#include <vector>

namespace tolvik {

int StartDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace tolvik
