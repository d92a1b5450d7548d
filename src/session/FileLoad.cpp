#include "session/FileLoad.h"

#include <utility>
#include <vector>

#include "download/FileCheck.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

bool CheckFileBeforeDownload(uint8_t variant, const FileCheckOutput& output,
                             bool showBoxesOfAcceptedFile) {
  // The boxes are held back until the verdict says how to show them.
  std::vector<std::string> boxes;
  MessageBoxSink before =
      ReplaceMessageBoxSink([&boxes](const std::string& text) { boxes.push_back(text); });
  const FileVerdict verdict = LoadFileForDownload(variant);
  SetMessageBoxSink(std::move(before));

  const std::string& file = projectState.hexFilePath;
  if (verdict.accepted) {
    if (showBoxesOfAcceptedFile) {
      for (const std::string& box : boxes) output.box(box);
    }
    return true;
  }
  // The refusal's own box is the last one shown.
  if (!boxes.empty()) boxes.pop_back();
  for (const std::string& box : boxes) output.box(box);
  if (verdict.noData) {
    output.error("no data records in " + file);
  } else {
    // Named as compilers name a place: FILE: or FILE:LINE: before the box's text.
    const std::string place = verdict.line != 0 ? file + ":" + std::to_string(verdict.line) : file;
    output.error(place + ": " + Cp1252ToUtf8(verdict.text));
  }
  return false;
}

}  // namespace tolvik
