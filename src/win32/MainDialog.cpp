#include "win32/MainDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "dialogs/AboutTemplate.h"
#include "dialogs/MainTemplate.h"
#include "platform/MessageBox.h"
#include "platform/WideText.h"
#include "session/Version.h"
#include "win32/AboutWindow.h"
#include "win32/ConfigWindow.h"
#include "win32/ControlLayout.h"
#include "win32/DialogBuilder.h"
#include "win32/ProgramIcon.h"
#include "win32/Win32Text.h"

namespace tolvik {
namespace {

// The status bar while a close waits for the running command, and while a stop is
// on its way.
constexpr const wchar_t* kClosePendingText = L"Closing when the running command has ended...";
constexpr const wchar_t* kStopPendingText = L"Stopping before the next request to the dongle...";
// Room either side of the widest line, so its last character is not cut off.
constexpr int kLogExtentMarginPx = 8;
// Posted to itself after a change of DPI.
constexpr UINT kLayOutAgain = WM_APP + 1;

}  // namespace

MainDialog::MainDialog(uint8_t variant, Win32Hooks hooks)
    : hooks_(std::move(hooks)), logic_(*this, variant) {
  CreateTableDialog(MainWindowTemplate(), DialogFrame::kResizable, nullptr, DialogProc,
                    reinterpret_cast<LPARAM>(this));
  // Message boxes raised anywhere below (link, download, settings) appear over this
  // window, and the link's waits for the dongle keep it alive.
  SetMessageBoxSink([this](const std::string& text) { ShowMessageBox(text); });
  SetMessagePump([this] { PumpMessages(); });
  logic_.SetCloseHandler([this] { RequestWindowClose(); });
  logic_.OnInitDialog();
  RestorePlace();
}

MainDialog::~MainDialog() {
  SetMessagePump({});
  SetMessageBoxSink({});
  // Whatever way the program ends, the dongle is closed (once).
  logic_.RequestClose();
  if (dialog_ != nullptr) DestroyWindow(dialog_);
}

INT_PTR CALLBACK MainDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainDialog*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->OnInitDialog(dialog);
    // The focus is placed by Show.
    return FALSE;
  }
  auto* self = reinterpret_cast<MainDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self != nullptr ? self->HandleMessage(message, wParam, lParam) : FALSE;
}

void MainDialog::OnInitDialog(HWND dialog) {
  dialog_ = dialog;
  tableControls_ = TableControls(dialog, MainWindowTemplate());
  statusBar_.Create(dialog);
  bigIcon_ = LoadProgramIcon(false);
  smallIcon_ = LoadProgramIcon(true);
  if (bigIcon_ != nullptr)
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  if (smallIcon_ != nullptr) {
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }
  DragAcceptFiles(dialog, TRUE);
  AddSystemMenuItem();
}

INT_PTR MainDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      RequestWindowClose();
      return TRUE;
    case WM_SIZE:
      OnSize();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Never smaller than the template, whose room below the CRC box is the status
      // bar's: the controls keep their places.
      const SIZE client = TemplateClientSize(dialog_, MainWindowTemplate());
      RECT frame{0, 0, client.cx, client.cy};
      AdjustWindowRectEx(&frame, GetWindowLongW(dialog_, GWL_STYLE), FALSE,
                         GetWindowLongW(dialog_, GWL_EXSTYLE));
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return TRUE;
    }
    case WM_DPICHANGED:
      // The dialog manager scales the dialog's font and size itself (per-monitor
      // awareness, version 2); once it is done the controls are placed from the
      // template again, in the new dialog units, and the log measures its lines anew.
      PostMessageW(dialog_, kLayOutAgain, 0, 0);
      return FALSE;
    case kLayOutAgain:
      OnSize();
      MeasureLogExtentAgain();
      return TRUE;
    case WM_DROPFILES:
      OnDrop(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_CONTEXTMENU: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ShowContextMenu(at);
      return TRUE;
    }
    case WM_HELP:
      logic_.OnHelp();
      return TRUE;
    default:
      break;
  }
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kAboutSystemCommand) {
    RunAboutBox();
    return TRUE;
  }
  return FALSE;
}

void MainDialog::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kIdExit:  // also Escape, which the dialog manager sends as IDCANCEL
      RequestWindowClose();
      return;
    case kIdBrowse:
      if (!logic_.Busy()) logic_.OnBrowse();
      return;
    case kIdConfigure:
      if (!logic_.Busy()) RunConfiguration();
      return;
    case kIdStart:
      RunCommand(kIdStart, FlashPhase::kConnect, [this] { return logic_.OnStart(); });
      return;
    case kIdFlash:
      RunCommand(kIdFlash, FlashPhase::kLoad, [this] { return logic_.OnFlash(); });
      return;
    case kIdRun:
      RunCommand(kIdRun, FlashPhase::kRun, [this] { return logic_.OnRun(); });
      return;
    case kIdTest:
      logic_.OnTest();
      return;
    case kIdSecWrite:
      logic_.OnSecWriteSw();
      return;
    case kIdReadStatus:
      logic_.OnReadStatus();
      return;
    case kIdDownloadCmd:
      logic_.OnDownloadCmd();
      return;
    case kIdStartLin:
      logic_.OnStartLin();
      return;
    case kIdDoLinFlash:
      logic_.OnDoLinFlash();
      return;
    case kIdNotKrmx5510:
      logic_.OnWrongFrame();
      return;
    default:
      return;
  }
}

void MainDialog::RequestWindowClose() {
  if (windowClosed_) return;
  if (!logic_.RequestClose()) {
    // Carried out when the running command ends; until then the window says so.
    statusBar_.ShowMessage(logic_.StopPending() ? kStopPendingText : kClosePendingText);
    return;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (GetWindowPlacement(dialog_, &placement)) {
    const RECT& place = placement.rcNormalPosition;
    logic_.RememberGeometry(
        {place.left, place.top, place.right - place.left, place.bottom - place.top});
  }
  windowClosed_ = true;
  ShowWindow(dialog_, SW_HIDE);
  if (closedHandler_) closedHandler_();
}

void MainDialog::OnSize() {
  if (dialog_ == nullptr || tableControls_.empty()) return;
  statusBar_.Place();
  FollowGrowth(dialog_, MainWindowTemplate(), tableControls_);
}

void MainDialog::RestorePlace() {
  const std::optional<WindowMemory::Geometry> remembered = logic_.RememberedGeometry();
  if (!remembered) return;
  RECT place{remembered->x, remembered->y, remembered->x + remembered->width,
             remembered->y + remembered->height};
  // Only onto a monitor that is still there: a laptop taken off its second monitor
  // must not open its window out of sight. WM_GETMINMAXINFO keeps the least size.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (MonitorFromRect(&place, MONITOR_DEFAULTTONULL) == nullptr) flags |= SWP_NOMOVE;
  SetWindowPos(dialog_, nullptr, place.left, place.top, remembered->width, remembered->height,
               flags);
}

void MainDialog::Show() {
  ShowWindow(dialog_, SW_SHOW);
  // The first key goes to the next step: Start once a file is known, else Browse.
  FocusControl(Control(logic_.FileText().empty() ? kIdBrowse : kIdStart));
  // The focus frame shows from the start, as after a Tab, so the user sees where
  // Enter and Space go.
  SendMessageW(dialog_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
               0);
  SetForegroundWindow(dialog_);
}

void MainDialog::FocusControl(HWND control) {
  if (control == nullptr) return;
  // As a Tab does it: the dialog manager also moves the default-button look.
  SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

int MainDialog::RunMessageLoop() {
  MSG message{};
  BOOL got = 0;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    if (TakeWindowKey(message)) continue;
    if (!IsDialogMessageW(dialog_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

bool MainDialog::TakeWindowKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != dialog_ && !IsChild(dialog_, message.hwnd)) return false;
  if (message.wParam == VK_F1) {
    logic_.OnHelp();
    return true;
  }
  if (message.wParam != VK_ESCAPE || !logic_.Busy()) return false;
  if (logic_.OnStop()) statusBar_.ShowMessage(kStopPendingText);
  return true;
}

void MainDialog::PumpMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that runs the program, once the command has ended.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (TakeWindowKey(message)) continue;
    if (!IsDialogMessageW(dialog_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void MainDialog::Repaint() {
  RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MainDialog::SetLogTopIndex(int index) {
  SendMessageW(Control(kIdLog), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

void MainDialog::ClearLog() {
  SendMessageW(Control(kIdLog), LB_RESETCONTENT, 0, 0);
  logExtent_ = 0;
  SendMessageW(Control(kIdLog), LB_SETHORIZONTALEXTENT, 0, 0);
}

std::vector<std::wstring> MainDialog::LogLines() const {
  std::vector<std::wstring> lines;
  HWND log = Control(kIdLog);
  const LRESULT count = SendMessageW(log, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(log, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring line(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    SendMessageW(log, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
    lines.push_back(line);
  }
  return lines;
}

void MainDialog::AddLogLine(const std::wstring& line) {
  SendMessageW(Control(kIdLog), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  WidenLogExtent(line);
}

void MainDialog::MeasureLogExtentAgain() {
  logExtent_ = 0;
  SendMessageW(Control(kIdLog), LB_SETHORIZONTALEXTENT, 0, 0);
  for (const std::wstring& line : LogLines()) WidenLogExtent(line);
}

void MainDialog::WidenLogExtent(const std::wstring& line) {
  // A list box scrolls sideways only as far as it is told: the widest line so far.
  HWND log = Control(kIdLog);
  HDC context = GetDC(log);
  if (context == nullptr) return;
  const HGDIOBJ previous =
      SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(log, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(context, line.c_str(), static_cast<int>(line.size()), &extent);
  SelectObject(context, previous);
  ReleaseDC(log, context);
  if (extent.cx + kLogExtentMarginPx <= logExtent_) return;
  logExtent_ = extent.cx + kLogExtentMarginPx;
  SendMessageW(log, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(logExtent_), 0);
}

void MainDialog::EnableControl(int id, bool enabled) {
  if (HWND control = Control(id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void MainDialog::SetControlText(int id, const std::string& text) {
  // The file box shows a path, which is UTF-8 here, not Windows-1252.
  const std::wstring shown = id == kIdFileEdit ? WideFromUtf8(text) : WideFromCp1252(text);
  if (HWND control = Control(id)) SetWindowTextW(control, shown.c_str());
}

void MainDialog::SetWindowTitle(const std::string& title) {
  baseTitle_ = WideFromCp1252(title);
  ShowTitle();
}

void MainDialog::MarkSimulator() {
  if (simulator_) return;
  simulator_ = true;
  ShowTitle();
  statusBar_.AddSimulatorPane();
}

void MainDialog::NameDongle(const std::string& serial) {
  dongleName_ = WideFromUtf8(serial);
  ShowTitle();
}

void MainDialog::ShowTitle() {
  std::wstring title = baseTitle_;
  if (!dongleName_.empty()) title += L" - " + dongleName_;
  if (simulator_) title += L" - Simulator";
  SetWindowTextW(dialog_, title.c_str());
}

void MainDialog::SetStatusPane(int pane, const std::string& text) {
  statusBar_.SetPaneText(pane, WideFromCp1252(text));
}

void MainDialog::ShowMessageBox(const std::string& text) {
  // A request refused because the user stopped the command is no error to stop at:
  // the box's words go to the log, and nothing waits for an OK.
  if (logic_.StopPending()) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    AppendLog("   " + line);
    return;
  }
  // What led to the box stays in sight behind it.
  HWND log = Control(kIdLog);
  SendMessageW(log, LB_SETTOPINDEX, static_cast<WPARAM>(SendMessageW(log, LB_GETCOUNT, 0, 0)), 0);
  if (!hooks_.messageBox) return;
  std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(dialog_)) + 1, L'\0');
  caption.resize(static_cast<size_t>(
      GetWindowTextW(dialog_, caption.data(), static_cast<int>(caption.size()))));
  hooks_.messageBox(dialog_, caption, WideFromCp1252(text));
}

std::optional<std::string> MainDialog::ChooseOpenFile(const FileChooserRequest& request) {
  if (!hooks_.chooseOpenFile) return std::nullopt;
  return hooks_.chooseOpenFile(dialog_, request);
}

void MainDialog::ShowProgress(int lower, int upper, int position) {
  HWND bar = Control(kIdProgress);
  // An empty range shows an empty bar.
  SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(lower),
               static_cast<LPARAM>(upper > lower ? upper : lower + 1));
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void MainDialog::RunConfiguration() {
  Win32ConfigWindow configWindow(dialog_, hooks_);
  logic_.OnConfigure(configWindow);
}

void MainDialog::RunAboutBox() {
  // Its modal loop would hold a running command until it is closed.
  if (logic_.Busy()) return;
  Win32AboutWindow aboutWindow(dialog_);
  aboutWindow.SetControlText(kIdAboutBuildVersion, VersionText());
  logic_.OnAbout(aboutWindow);
}

}  // namespace tolvik
