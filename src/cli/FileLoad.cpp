/*
 * Loads the HEX file through the steps a download uses, without a dongle, and counts the message
 * boxes the load raises.
 */
#include "cli/FileLoad.h"

#include "image/HexReader.h"
#include "image/ImageChecksum.h"
#include "image/RecordTable.h"
#include "platform/MessageBox.h"
#include "state/ProjectState.h"

namespace tolvik {

LoadReport LoadLikeADownload(const std::function<void(const std::string& cp1252)>& showBox) {
  LoadReport report;
  // The sink holds report by reference, so it is removed before returning; otherwise a later box
  // would reach an object that no longer exists.
  SetMessageBoxSink([&](const std::string& text) {
    ++report.boxes;
    if (text == kBoxChecksumFailure) report.droppedLine = true;
    showBox(text);
  });
  LoadHexFile();
  if (projectState.linVariant == kLinVariant) {
    ClearFileWord14();
    BuildFlashImage();
  }
  SetMessageBoxSink({});
  return report;
}

}  // namespace tolvik
