#include "win32/DialogBuilder.h"

#include <commctrl.h>

#include "win32/Win32Text.h"

namespace tolvik {
namespace {

// The predefined classes of dialog items, by their atoms.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kComboBoxAtom = 0x0085;
constexpr WORD kOrdinalMarker = 0xFFFF;
constexpr WORD kTemplateVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;
// The desktop's own dialog font: Windows picks the face that suits its language.
constexpr const wchar_t* kShellFont = L"MS Shell Dlg";

class TemplateWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  void SetWord(size_t at, WORD value) { words_[at] = value; }
  size_t Size() const { return words_.size(); }
  std::vector<WORD> Take() { return std::move(words_); }

 private:
  std::vector<WORD> words_;
};

struct ItemClass {
  WORD atom = 0;                  // a predefined class, or 0 for a named one
  const wchar_t* name = nullptr;  // a common control's class
  DWORD style = 0;
};

ItemClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPushButton:
      return {kButtonAtom, nullptr, BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::kDefaultPushButton:
      return {kButtonAtom, nullptr, BS_DEFPUSHBUTTON | WS_TABSTOP};
    case ControlKind::kLabel:
      // A label whose words need a little more room than the template gives runs on
      // to its edge rather than losing its last word to a line out of sight.
      return {kStaticAtom, nullptr, SS_LEFTNOWORDWRAP};
    case ControlKind::kGroupBox:
      return {kButtonAtom, nullptr, BS_GROUPBOX};
    case ControlKind::kEdit:
      return {kEditAtom, nullptr, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::kReadOnlyEdit:
      return {kEditAtom, nullptr, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP};
    case ControlKind::kListBox:
      // Several lines can be selected and copied; lines wider than the box scroll.
      return {kListBoxAtom, nullptr,
              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL | WS_VSCROLL | WS_HSCROLL |
                  WS_BORDER | WS_TABSTOP};
    case ControlKind::kProgressBar:
      return {0, PROGRESS_CLASSW, PBS_SMOOTH};
    case ControlKind::kCheckBox:
      return {kButtonAtom, nullptr, BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::kRadioButton:
      return {kButtonAtom, nullptr, BS_AUTORADIOBUTTON};
    case ControlKind::kComboBox:
      // The port can be typed as well as picked.
      return {kComboBoxAtom, nullptr, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP};
    case ControlKind::kIcon:
      return {kStaticAtom, nullptr, SS_ICON};
  }
  return {kStaticAtom, nullptr, SS_LEFT};
}

DWORD FrameStyle(DialogFrame frame) {
  // No WS_CLIPCHILDREN: a group box paints only its frame and caption, and relies
  // on the dialog to paint what lies inside it.
  const DWORD common = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SHELLFONT;
  return frame == DialogFrame::kResizable ? common | WS_THICKFRAME | WS_MINIMIZEBOX
                                          : common | DS_MODALFRAME;
}

}  // namespace

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& table, DialogFrame frame) {
  TemplateWriter out;
  out.Word(kTemplateVersion);
  out.Word(kExtendedSignature);
  out.Dword(0);  // help ID
  out.Dword(frame == DialogFrame::kFixed ? WS_EX_DLGMODALFRAME : 0);
  out.Dword(FrameStyle(frame));
  out.Word(static_cast<WORD>(table.controls.size()));
  out.Word(0);
  out.Word(0);
  out.Word(static_cast<WORD>(table.width));
  out.Word(static_cast<WORD>(table.height));
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(WideFromCp1252(table.title));
  out.Word(static_cast<WORD>(table.fontPointSize));
  out.Word(FW_NORMAL);
  out.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, character set
  out.Text(kShellFont);

  bool afterRadio = false;
  for (const ControlEntry& control : table.controls) {
    out.AlignToDword();
    const ItemClass itemClass = ClassOf(control.kind);
    DWORD style = WS_CHILD | itemClass.style;
    if (control.visible) style |= WS_VISIBLE;
    if (!control.enabled) style |= WS_DISABLED;
    // A run of radio buttons is one group, reached by Tab at its checked button and
    // moved through with the arrows; the control after it starts the next group.
    const bool radio = control.kind == ControlKind::kRadioButton;
    if (radio != afterRadio || !radio) style |= WS_GROUP;
    if (radio && !afterRadio) style |= WS_TABSTOP;
    afterRadio = radio;
    out.Dword(0);  // help ID
    out.Dword(0);  // extended style
    out.Dword(style);
    out.Word(static_cast<WORD>(control.rect.x));
    out.Word(static_cast<WORD>(control.rect.y));
    out.Word(static_cast<WORD>(control.rect.width));
    out.Word(static_cast<WORD>(control.rect.height));
    out.Dword(static_cast<DWORD>(control.id));
    if (itemClass.atom != 0) {
      out.Word(kOrdinalMarker);
      out.Word(itemClass.atom);
    } else {
      out.Text(itemClass.name);
    }
    out.Text(WideFromCp1252(control.text));
    out.Word(0);  // no creation data
  }
  return out.Take();
}

HWND CreateTableDialog(const DialogTemplate& table, DialogFrame frame, HWND owner, DLGPROC proc,
                       LPARAM parameter) {
  const std::vector<WORD> words = BuildDialogTemplate(table, frame);
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                    reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner, proc,
                                    parameter);
}

RECT DialogPixels(HWND dialog, const DialogRect& rect) {
  RECT pixels{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  MapDialogRect(dialog, &pixels);
  return pixels;
}

std::vector<HWND> TableControls(HWND dialog, const DialogTemplate& table) {
  std::vector<HWND> controls;
  HWND child = GetWindow(dialog, GW_CHILD);
  while (child != nullptr && controls.size() < table.controls.size()) {
    controls.push_back(child);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  return controls;
}

}  // namespace tolvik
