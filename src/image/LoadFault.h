#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// Why the last load of a firmware file gave nothing to download: the message box it
// showed and, when one line of the file is at fault, that line, counted from 1. Every
// load starts with no fault (BeginHexLoad); the front ends read it to say where.
struct LoadFault {
  std::string text;   // Windows-1252; empty when the load was not refused
  uint32_t line = 0;  // 0 when no single line is at fault
};

const LoadFault& LastLoadFault();

// Refuses the load under way: shows `text`, leaves a table that describes no file,
// and keeps the reason.
void RefuseLoad(const std::string& text, uint32_t line = 0);

// Keeps the reason of a load that failed without touching the table (a file that
// cannot be opened leaves the earlier table in place); shows `text`.
void FailLoad(const std::string& text);

void ClearLoadFault();

}  // namespace tolvik
