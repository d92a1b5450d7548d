/*
 * Loads the executable's icon resource at the system's small or large icon size; with LR_SHARED
 * the system owns the icon, so it is not to be destroyed.
 */
#include "win32/ProgramIcon.h"

namespace tolvik {

HICON LoadProgramIcon(bool small) {
  const int width = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  const int height = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                       MAKEINTRESOURCEW(kProgramIconResource), IMAGE_ICON, width,
                                       height, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace tolvik
