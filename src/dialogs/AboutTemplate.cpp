/*
 * Describes the About box as one constant table of controls in tab order and hands it out by
 * reference, for a desktop toolkit to build the window from.
 */
#include "dialogs/AboutTemplate.h"

#include "settings/AboutBox.h"
#include "settings/AboutView.h"

namespace tolvik {
namespace {

// Named for the visible field of the two hardware-revision entries, which never change it.
constexpr bool kAboutHidden = false;

using K = ControlKind;

// The hardware revision's label and box stay hidden for good.
constexpr ControlEntry kAboutControls[] = {
    {kNoControlId, K::kIcon, "", {11, 17, 20, 20}},
    {kNoControlId, K::kLabel, kAboutNoticeLine, {165, 130, 65, 8}},
    {kIdAboutOk, K::kDefaultPushButton, "OK", {95, 125, 50, 14}},
    {kIdAboutVersionLine, K::kReadOnlyEdit, "", {45, 20, 200, 10}},
    {kNoControlId, K::kLabel, "KVT Revision:", {45, 5, 55, 10}},
    {kIdAboutFirmwareLabel, K::kLabel, "Dongle Firmware Revisions:", {45, 40, 90, 10}},
    {kIdAboutFirmwareText, K::kReadOnlyEdit, "", {45, 55, 200, 10}},
    {kIdAboutHardwareLabel, K::kLabel, "Dongle Hardware Revision:", {45, 75, 90, 10}, kAboutHidden},
    {kIdAboutHardwareText, K::kReadOnlyEdit, "", {45, 90, 200, 10}, kAboutHidden},
    {kIdAboutBuildVersion, K::kLabel, "", {45, 102, 200, 20}},
};

// The title, then the client area of 252 by 146 dialog units; the span keeps the table's order.
constexpr DialogTemplate kAboutTemplate{"Versioninfo", 252, 146, kAboutControls};

}  // namespace

// The template is a constexpr object with static storage, so the reference stays valid for the
// whole program.
const DialogTemplate& AboutWindowTemplate() { return kAboutTemplate; }

}  // namespace tolvik
