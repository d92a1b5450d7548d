#pragma once
#include <string>

#include "state/WindowOps.h"

namespace tolvik {

// A log line the user must see at once: appended and brought into view.
inline void AppendAndScroll(DialogView& view, const std::string& text) {
  ScrollLogTo(view, AppendLogLine(view, text));
}

}  // namespace tolvik
