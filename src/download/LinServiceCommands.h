#pragma once

namespace tolvik {

class DialogView;

// Handlers of the hidden service buttons of the main window. Each sends one LIN
// exchange, or runs one step of Start or Flash on its own, and logs what came back.
void OnSecWriteSw(DialogView& view);   // 1008 "SecWrite SW"
void OnDownloadCmd(DialogView& view);  // 1017 "Download Cmd"
void OnReadStatus(DialogView& view);   // 1014 "Read Status"
void OnStartLin(DialogView& view);     // 1023 "Start LIN"
void OnDoLinFlash(DialogView& view);   // 1024 "Do LIN Flash"
void OnWrongFrame(DialogView& view);   // 1009 "Not KRMX5510"
void OnTest(DialogView& view);         // 1016 "Test"

}  // namespace tolvik
