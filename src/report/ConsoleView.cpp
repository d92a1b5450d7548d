#include "report/ConsoleView.h"

#include "platform/Cp1252.h"
#include "platform/StopRequest.h"
#include "platform/VisibleText.h"

namespace tolvik {

int ConsoleView::AppendLog(const std::string& line) {
  // What follows a request the stop refused is that request's failure: the stop
  // is no fault, and the command says it was interrupted.
  if (!StopRefusedRequest()) out_ << VisibleText(Cp1252ToUtf8(line)) << '\n';
  return lineCount_++;
}

void ConsoleView::ShowMessageBox(const std::string& text) {
  if (!StopRefusedRequest()) PrintMessageBox(out_, err_, text);
}

void PrintMessageBox(std::ostream& out, std::ostream& err, const std::string& text) {
  // Log lines written before the box stay before it when both streams share a terminal.
  out.flush();
  err << MessageBoxLines(Cp1252ToUtf8(text)) << std::flush;
}

std::string MessageBoxLines(const std::string& utf8) {
  std::string lines;
  size_t start = 0;
  for (;;) {
    const size_t end = utf8.find('\n', start);
    std::string line = utf8.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines += "tolvik: " + VisibleText(line) + '\n';
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace tolvik
