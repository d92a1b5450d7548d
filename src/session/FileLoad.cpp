#include "session/FileLoad.h"

#include <utility>
#include <vector>

#include "download/FileCheck.h"
#include "image/FirmwareFile.h"
#include "image/LoadedFiles.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/VisibleText.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

// A file as a message names it: one line, whatever its name holds.
std::string Place(const std::string& file, uint32_t line) {
  const std::string name = NameInMessage(FirmwareFileName(file));
  return line != 0 ? name + ":" + std::to_string(line) : name;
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
  const std::string file = verdict.file.empty() ? FirmwareFileNames(projectState)
                                                : NameInMessage(FirmwareFileName(verdict.file));
  if (verdict.noData) {
    // An empty file is most often a copy or a build that failed: say that, not that
    // the records it never had held no data.
    std::string head;
    if (!verdict.file.empty() && ReadFirmwareHead(verdict.file, 1, head) && head.empty()) {
      output.error(file + ": the file is empty");
    } else {
      output.error("no data records in " + file);
    }
    return false;
  }
  // Named as compilers name a place: FILE: or FILE:LINE: before the box's text.
  const std::string place = verdict.line != 0 ? file + ":" + std::to_string(verdict.line) : file;
  if (verdict.conflict) {
    // Both files by name; the box says the same without them.
    output.error(place +
                 Format(": gives address 0x%05X other bytes than ", verdict.conflict->address) +
                 Place(verdict.conflict->earlierFile, verdict.conflict->earlierLine));
  } else {
    // A file that could not be opened: what the system said, for the person to act on.
    const std::string cause = verdict.cause.empty() ? "" : " (" + verdict.cause + ")";
    output.error(place + ": " + Cp1252ToUtf8(verdict.text) + cause);
  }
  return false;
}

std::string FirmwareFileNames(const ProjectState& state) {
  std::string names = NameInMessage(FirmwareFileName(state.hexFilePath));
  for (const FirmwarePart& more : state.moreFirmwareFiles) {
    names += ", " + NameInMessage(FirmwareFileName(more.path));
  }
  return names;
}

}  // namespace tolvik
