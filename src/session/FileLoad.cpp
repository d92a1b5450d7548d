#include "session/FileLoad.h"

#include <utility>
#include <vector>

#include "download/FileCheck.h"
#include "image/LoadedFiles.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

std::string Place(const std::string& file, uint32_t line) {
  return line != 0 ? file + ":" + std::to_string(line) : file;
}

}  // namespace

bool CheckFileBeforeDownload(uint8_t variant, const FileCheckOutput& output,
                             bool showBoxesOfAcceptedFile) {
  // The boxes are held back until the verdict says how to show them.
  std::vector<std::string> boxes;
  MessageBoxSink before =
      ReplaceMessageBoxSink([&boxes](const std::string& text) { boxes.push_back(text); });
  const FileVerdict verdict = LoadFileForDownload(variant);
  SetMessageBoxSink(std::move(before));

  if (verdict.accepted) {
    if (showBoxesOfAcceptedFile) {
      for (const std::string& box : boxes) output.box(box);
    }
    return true;
  }
  // The refusal's own box is the last one shown.
  if (!boxes.empty()) boxes.pop_back();
  for (const std::string& box : boxes) output.box(box);
  // The file at fault, or every file of the download when they are refused together.
  const std::string file =
      verdict.file.empty() ? FirmwareFileNames(projectState) : FirmwareFileName(verdict.file);
  if (verdict.noData) {
    output.error("no data records in " + file);
    return false;
  }
  // Named as compilers name a place: FILE: or FILE:LINE: before the box's text.
  const std::string place = Place(file, verdict.line);
  if (verdict.conflict) {
    // Both files by name; the box says the same without them.
    output.error(place + Format(": gives address 0x%05X other bytes than ", verdict.conflict->address) +
                 Place(FirmwareFileName(verdict.conflict->earlierFile), verdict.conflict->earlierLine));
  } else {
    output.error(place + ": " + Cp1252ToUtf8(verdict.text));
  }
  return false;
}

std::string FirmwareFileNames(const ProjectState& state) {
  std::string names = FirmwareFileName(state.hexFilePath);
  for (const FirmwarePart& more : state.moreFirmwareFiles) names += ", " + FirmwareFileName(more.path);
  return names;
}

}  // namespace tolvik
