#pragma once
#include <windows.h>

#include <functional>

namespace tolvik {

// Runs `dialog` modally over its owner until `ended` turns true: the owner is
// disabled meanwhile, as DialogBox does it. The Configuration dialog and the About
// box are built before they run (their logic fills the controls first), so they
// are created modeless and run here.
// F1 pressed in the dialog calls `onHelp` when there is one.
void RunModalLoop(HWND dialog, const bool& ended, const std::function<void()>& onHelp = {});

}  // namespace tolvik
