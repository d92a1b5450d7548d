#include "dialogs/MainTemplate.h"

#include "state/DialogView.h"

namespace tolvik {
namespace {

using K = ControlKind;
constexpr bool kShown = true;
constexpr bool kHidden = false;
constexpr bool kEnabled = true;
constexpr bool kDisabled = false;
constexpr unsigned kBottomRow = kMovesDown;
constexpr unsigned kAlongTheBottom = kMovesDown | kWidens;

// In tab order. The service buttons are hidden and disabled for good; they keep
// their places and handlers. A larger window gives its room to the log; what lies
// below the log moves down with the bottom edge, what lies right of it moves right.
constexpr ControlEntry kMainControls[] = {
    {kIdExit,
     K::kPushButton,
     "Exit",
     {330, 170, 70, 20},
     kShown,
     kEnabled,
     kMovesRight | kMovesDown},
    {kNoControlId, K::kLabel, "File to &download", {5, 8, 55, 10}},
    // Shows the file Flash loads and takes no typing: what is shown is what is flashed.
    {kIdFileEdit, K::kReadOnlyEdit, "", {5, 20, 330, 15}, kShown, kEnabled, kWidens},
    {kIdBrowse, K::kPushButton, "&Browse...", {340, 20, 60, 15}, kShown, kEnabled, kMovesRight},
    {kNoControlId,
     K::kGroupBox,
     "&Monitor Status",
     {5, 45, 395, 120},
     kShown,
     kEnabled,
     kWidens | kDeepens},
    {kIdLog, K::kListBox, "", {10, 60, 385, 90}, kShown, kEnabled, kWidens | kDeepens},
    {kIdProgress,
     K::kProgressBar,
     "Progress1",
     {10, 155, 385, 6},
     kShown,
     kEnabled,
     kAlongTheBottom},
    {kIdConfigure, K::kPushButton, "&Configure", {5, 170, 70, 20}, kShown, kEnabled, kBottomRow},
    {kIdStart, K::kPushButton, "&Start", {87, 170, 70, 20}, kShown, kEnabled, kBottomRow},
    {kIdFlash, K::kPushButton, "&Flash", {168, 170, 70, 20}, kShown, kEnabled, kBottomRow},
    {kIdRun, K::kPushButton, "&Run", {249, 170, 70, 20}, kShown, kEnabled, kBottomRow},
    {kIdTest, K::kPushButton, "Test", {348, 7, 50, 10}, kHidden, kDisabled},
    {kIdSecWrite, K::kPushButton, "SecWrite SW", {76, 7, 13, 7}, kHidden, kDisabled},
    {kIdReadStatus, K::kPushButton, "Read Status", {111, 7, 15, 6}, kHidden, kDisabled},
    {kIdDownloadCmd, K::kPushButton, "Download Cmd", {92, 7, 15, 6}, kHidden, kDisabled},
    {kIdStartLin, K::kPushButton, "Start LIN", {144, 7, 46, 11}, kHidden, kDisabled},
    {kIdDoLinFlash, K::kPushButton, "Do LIN Flash", {130, 7, 9, 6}, kHidden, kDisabled},
    {kIdNotKrmx5510, K::kPushButton, "Not KRMX5510", {61, 7, 11, 7}, kHidden, kDisabled},
    {kIdCrcText, K::kReadOnlyEdit, "", {5, 195, 395, 10}, kShown, kEnabled, kAlongTheBottom},
};

constexpr DialogTemplate kMainTemplate{"", 405, 218, kMainControls};

}  // namespace

const DialogTemplate& MainWindowTemplate() { return kMainTemplate; }

}  // namespace tolvik
