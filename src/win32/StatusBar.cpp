#include "win32/StatusBar.h"

#include <commctrl.h>

#include <cwchar>
#include <vector>

#include "state/DialogView.h"

namespace tolvik {
namespace {

// The widths at 96 DPI, as the Linux window has them.
constexpr int kPaneWidthsPx[kStatusPaneCount - 1] = {80, 60, 50, 115, 80, 100};
// Room beside the "Simulator" pane's text for its frame.
constexpr int kPaneTextMarginPx = 12;
constexpr int kDefaultDpi = 96;
constexpr WPARAM kSimpleModePart = 255;
constexpr const wchar_t* kSimulatorText = L"Simulator";

// The window's DPI: of its monitor under per-monitor awareness.
int WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = dpiForWindow != nullptr ? dpiForWindow(window) : 0;
  return dpi != 0 ? static_cast<int>(dpi) : kDefaultDpi;
}

int TextWidth(HWND window, const wchar_t* text) {
  HDC context = GetDC(window);
  if (context == nullptr) return 0;
  const HGDIOBJ previous =
      SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(context, text, static_cast<int>(wcslen(text)), &extent);
  SelectObject(context, previous);
  ReleaseDC(window, context);
  return extent.cx;
}

}  // namespace

void StatusBar::Create(HWND parent) {
  bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
  Place();
}

void StatusBar::SetPaneText(int pane, const std::wstring& text) {
  if (pane < 0 || pane >= kStatusPaneCount || bar_ == nullptr) return;
  SendMessageW(bar_, SB_SETTEXTW, static_cast<WPARAM>(pane),
               reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring StatusBar::PaneText(int pane) const {
  if (pane < 0 || pane >= kStatusPaneCount || bar_ == nullptr) return L"";
  const LRESULT length = SendMessageW(bar_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane), 0);
  std::wstring text(LOWORD(length) + 1, L'\0');
  SendMessageW(bar_, SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(length));
  return text;
}

void StatusBar::AddSimulatorPane() {
  if (simulatorPane_) return;
  simulatorPane_ = true;
  Place();
  SendMessageW(bar_, SB_SETTEXTW, kStatusPaneCount, reinterpret_cast<LPARAM>(kSimulatorText));
}

void StatusBar::ShowMessage(const std::wstring& text) {
  message_ = text;
  SendMessageW(bar_, SB_SIMPLE, TRUE, 0);
  SendMessageW(bar_, SB_SETTEXTW, kSimpleModePart, reinterpret_cast<LPARAM>(message_.c_str()));
  UpdateWindow(bar_);
}

void StatusBar::ClearMessage() {
  message_.clear();
  SendMessageW(bar_, SB_SIMPLE, FALSE, 0);
}

void StatusBar::Place() {
  if (bar_ == nullptr) return;
  // The bar places itself along its parent's bottom edge on any WM_SIZE.
  SendMessageW(bar_, WM_SIZE, 0, 0);
  RECT client{};
  GetClientRect(bar_, &client);
  const int dpi = WindowDpi(bar_);
  std::vector<int> rightEdges;
  int edge = 0;
  for (int width : kPaneWidthsPx) {
    edge += MulDiv(width, dpi, kDefaultDpi);
    rightEdges.push_back(edge);
  }
  if (simulatorPane_) {
    // As wide as its word in the bar's font, so the CPU pane beside it keeps room.
    rightEdges.push_back(client.right - TextWidth(bar_, kSimulatorText) -
                         MulDiv(kPaneTextMarginPx, dpi, kDefaultDpi));
  }
  rightEdges.push_back(-1);  // the last part reaches the right edge
  SendMessageW(bar_, SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

}  // namespace tolvik
