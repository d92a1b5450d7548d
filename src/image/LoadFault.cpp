#include "image/LoadFault.h"

#include "image/RecordTable.h"
#include "platform/MessageBox.h"

namespace tolvik {
namespace {

LoadFault lastFault;

}  // namespace

const LoadFault& LastLoadFault() { return lastFault; }

void RefuseLoad(const std::string& text, uint32_t line) {
  ShowMessageBox(text);
  AbandonHexLoad();
  lastFault = LoadFault{text, line};
}

void FailLoad(const std::string& text) {
  ShowMessageBox(text);
  lastFault = LoadFault{text, 0};
}

void ClearLoadFault() { lastFault = LoadFault{}; }

}  // namespace tolvik
