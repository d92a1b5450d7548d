/*
 * Keeps one file-wide record of why the last firmware load gave nothing to download, and each
 * refusal overwrites it. A refusal shows the box, abandons the table, then stores the fault.
 * FailLoad stores a fault without touching the table.
 */
#include "image/LoadFault.h"

#include <utility>

#include "image/LoadedFiles.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"

namespace tolvik {
namespace {

LoadFault lastFault;

}  // namespace

const LoadFault& LastLoadFault() { return lastFault; }

void RefuseLoad(const std::string& text, uint32_t line) {
  RefuseLoadOf(CurrentFilePath(), text, line);
}

void RefuseLoadOf(const std::string& file, const std::string& text, uint32_t line) {
  // Copied first: abandoning the load forgets its files.
  LoadFault fault{text, line, file, std::nullopt, ""};
  ShowMessageBox(text);
  AbandonHexLoad();
  lastFault = std::move(fault);
}

void RefuseConflictingLoad(const std::string& text, uint32_t line, FileConflict conflict) {
  RefuseLoad(text, line);
  // Set after RefuseLoad, which replaces the whole fault, so the conflict survives it.
  lastFault.conflict = std::move(conflict);
}

void FailLoad(const std::string& text, const std::string& cause) {
  ShowMessageBox(text);
  lastFault = LoadFault{text, 0, CurrentFilePath(), std::nullopt, cause};
}

void ClearLoadFault() { lastFault = LoadFault{}; }

}  // namespace tolvik
