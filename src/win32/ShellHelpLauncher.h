#pragma once

namespace tolvik {

// F1 opens the help page through the shell, as Windows programs do: with the
// browser the Configuration dialog names, or, while it names the desktop's opener
// of Linux ("xdg-open", the first-run default) or none, with whatever Windows
// opens an .html file with (ShellExecuteW).
void OpenHelpThroughShell();

}  // namespace tolvik
