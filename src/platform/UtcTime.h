#pragma once
#include <string>

namespace tolvik {

// The time now in UTC, to the second, as ISO 8601 writes it: "2026-03-14T09:26:53Z".
std::string UtcTimeText();

}  // namespace tolvik
