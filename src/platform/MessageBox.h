#pragma once
#include <functional>
#include <string>

namespace tolvik {

// Every operation that raises a modal message box ("File Open Error", "Sendefehler", ...)
// calls ShowMessageBox. The front end decides what a box is: the window shows one,
// the command line prints it, tests record it. Texts are Windows-1252.
using MessageBoxSink = std::function<void(const std::string& text)>;

void ShowMessageBox(const std::string& text);
// Installs the front end's sink; an empty sink drops the boxes.
void SetMessageBoxSink(MessageBoxSink sink);
// The same, handing back the sink it replaces, so that a caller can put it back.
MessageBoxSink ReplaceMessageBoxSink(MessageBoxSink sink);

// While the link waits for the dongle's answer the window keeps processing its
// events. The front end supplies the pump; the command line's does nothing.
using MessagePump = std::function<void()>;

void PumpWindowMessages();
void SetMessagePump(MessagePump pump);

}  // namespace tolvik
