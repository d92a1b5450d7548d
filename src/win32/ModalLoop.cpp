#include "win32/ModalLoop.h"

namespace tolvik {

void RunModalLoop(HWND dialog, const bool& ended, const std::function<void()>& onHelp) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  MSG message{};
  while (!ended) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: the quit is for the loop that runs it.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) break;
    const bool inDialog = message.hwnd == dialog || IsChild(dialog, message.hwnd);
    if (onHelp && inDialog && message.message == WM_KEYDOWN && message.wParam == VK_F1) {
      onHelp();
      continue;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner comes back before the dialog goes, or Windows activates another program.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  ShowWindow(dialog, SW_HIDE);
  if (owner != nullptr) SetActiveWindow(owner);
}

}  // namespace tolvik
