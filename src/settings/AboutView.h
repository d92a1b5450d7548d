#pragma once
#include <string>

namespace tolvik {

// Control IDs of the About box.
enum AboutControlId : int {
  kIdAboutVersionLine = 1029,
  kIdAboutFirmwareText = 1030,
  kIdAboutFirmwareLabel = 1031,
  kIdAboutHardwareLabel = 1032,
  kIdAboutHardwareText = 1033,
};

// What the About box's logic asks of its window. Texts are Windows-1252.
class AboutView {
 public:
  virtual ~AboutView() = default;
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual void ShowControl(int id, bool shown) = 0;
  // Shows the box until the user closes it with OK.
  virtual void RunModal() = 0;
};

}  // namespace tolvik
