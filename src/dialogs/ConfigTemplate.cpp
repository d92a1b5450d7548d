/*
 * Lays out the Configuration dialog as a constant control table in tab order and returns it by
 * reference for a toolkit to build. OK and Cancel form a column on the right. The "Flash" and "CRC
 * at 0x14" groups both start at 8,8, so only the code that builds the window decides which of them
 * shows. None of the entries sets follow flags, so nothing moves when the window grows.
 */
#include "dialogs/ConfigTemplate.h"

#include "settings/ConfigView.h"

namespace tolvik {
namespace {

using K = ControlKind;

// Tab order runs through both Help edits before either Browse button, so the buttons are not
// reached beside the edit each one serves.
constexpr ControlEntry kConfigControls[] = {
    {kIdConfigOk, K::kDefaultPushButton, "OK", {202, 12, 60, 15}},
    {kIdConfigCancel, K::kPushButton, "&Cancel", {202, 36, 60, 15}},
    {kIdFlashGroup, K::kGroupBox, "Flash", {8, 8, 85, 80}},
    {kIdMassEraseBox, K::kCheckBox, "&Mass Erase", {13, 23, 75, 15}},
    {kIdProgramBox, K::kCheckBox, "&Program", {13, 42, 75, 15}},
    {kIdVerifyBox, K::kCheckBox, "&Verify", {13, 63, 75, 15}},
    {kNoControlId, K::kGroupBox, "Log Window", {105, 62, 85, 25}},
    {kIdAutoClearBox, K::kCheckBox, "&AutoClear", {110, 72, 45, 10}},
    {kNoControlId, K::kGroupBox, "Communication Port", {105, 8, 85, 30}},
    {kIdPortList, K::kComboBox, "", {110, 22, 77, 55}},
    {kNoControlId, K::kGroupBox, "&Help", {8, 97, 255, 75}},
    {kNoControlId, K::kLabel, "&Browser - full path, name and extension", {13, 107, 124, 8}},
    {kNoControlId, K::kLabel, "Help &Path", {13, 142, 75, 10}},
    {kIdBrowserEdit, K::kEdit, "", {13, 117, 199, 15}},
    {kIdHelpDirectoryEdit, K::kEdit, "", {13, 152, 199, 15}},
    {kIdBrowseHelpPage, K::kPushButton, "Browse", {217, 152, 40, 15}},
    {kIdBrowseBrowser, K::kPushButton, "Browse", {217, 117, 40, 15}},
    {kIdCrcGroup, K::kGroupBox, "CRC at 0x14", {8, 8, 85, 67}},
    {kIdCrcCalculatedButton, K::kRadioButton, "Calculated C&RC", {12, 19, 70, 15}},
    {kIdCrcDevelopmentButton, K::kRadioButton, "Code &Development", {12, 37, 74, 15}},
    {kIdCrcFileValueButton, K::kRadioButton, "&File-Value", {12, 56, 74, 15}},
};

// A client area of 270 by 181 dialog units, at the default 8-point font.
constexpr DialogTemplate kConfigTemplate{"Configuration", 270, 181, kConfigControls};

}  // namespace

// Static constexpr storage keeps the returned reference valid.
const DialogTemplate& ConfigWindowTemplate() { return kConfigTemplate; }

}  // namespace tolvik
