#include "settings/HelpLauncher.h"

#include <string>

#include "platform/Format.h"
#include "platform/HelpDirectory.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "state/ProjectState.h"

namespace tolvik {
namespace {

constexpr const char* kBrowserNotStarted =
    "Can\xB4t start the browser \"%s\" to show the help page.\n"
    "Choose a browser under Configure, for example xdg-open (package xdg-utils).";

}  // namespace

int OpenHelpPage() {
  const std::string browser = projectState.browserPath;
  const std::string page = projectState.helpPath + "/" + kHelpPageName;
  // F1 that does nothing at all leaves the user guessing; a missing page is the
  // browser's to report.
  if (!StartProcess(browser, {page})) ShowMessageBox(Format(kBrowserNotStarted, browser.c_str()));
  return 1;
}

}  // namespace tolvik
