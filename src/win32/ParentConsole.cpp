/*
 * Points stdout and stderr at the parent process's console, reopening only the streams that have
 * no handle of their own.
 */
#include "win32/ParentConsole.h"

#include <windows.h>

#include <cstdio>

namespace tolvik {
namespace {

bool HasStream(DWORD which) {
  const HANDLE stream = GetStdHandle(which);
  return stream != nullptr && stream != INVALID_HANDLE_VALUE;
}

}  // namespace

void WriteToParentConsole() {
  if (HasStream(STD_OUTPUT_HANDLE) && HasStream(STD_ERROR_HANDLE)) return;
  // AttachConsole fails when the parent has no console, and the streams then stay as they were.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!HasStream(STD_OUTPUT_HANDLE)) (void)std::freopen("CONOUT$", "w", stdout);
  if (!HasStream(STD_ERROR_HANDLE)) (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace tolvik
