#pragma once

namespace tolvik {

// F1 in the main window and in the Configuration dialog: starts the program
// `browserPath` with the one argument `helpPath` + "/" + "ZK_P.html", blanks and all,
// and returns at once. A browser that cannot be started gets a message box naming it;
// a missing page is left to the browser. Returns 1 (the key is handled).
int OpenHelpPage();

}  // namespace tolvik
