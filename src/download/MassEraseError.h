#pragma once
#include <string>

namespace tolvik {

// The log line of a mass erase the target refused, with the dongle's last reply;
// both variants log it alike.
std::string MassEraseErrorLine();

}  // namespace tolvik
