#pragma once
#include <cstdint>
#include <string>

#include "settings/AboutView.h"

namespace tolvik {

// The About box's own notice line, beside its OK button.
inline constexpr const char* kAboutNoticeLine = "tolvik downloader";

// The version line of the variant.
std::string AboutVersionLine(uint8_t linVariant);

// Fills the About box from `projectState`: the version line, and the dongle's firmware
// revision with its label only after a successful Start. The hardware revision is never
// shown.
void InitAboutBox(AboutView& view);

// The main window's system-menu item "Inf&o über PRAVEK...": fills and runs the box.
void ShowAboutBox(AboutView& view);

}  // namespace tolvik
