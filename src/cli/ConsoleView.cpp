#include "cli/ConsoleView.h"

#include "platform/Cp1252.h"

namespace tolvik {

int ConsoleView::AppendLog(const std::string& line) {
  out_ << Cp1252ToUtf8(line) << '\n';
  return lineCount_++;
}

void ConsoleView::ShowMessageBox(const std::string& text) { PrintMessageBox(out_, err_, text); }

void PrintMessageBox(std::ostream& out, std::ostream& err, const std::string& text) {
  // Log lines written before the box stay before it when both streams share a terminal.
  out.flush();
  err << "tolvik: " << Cp1252ToUtf8(text) << std::endl;
}

}  // namespace tolvik
