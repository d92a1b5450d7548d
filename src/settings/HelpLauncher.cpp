#include "settings/HelpLauncher.h"

#include <string>

#include "platform/HelpDirectory.h"
#include "platform/Process.h"
#include "state/ProjectState.h"

namespace tolvik {

int OpenHelpPage() {
  const std::string browser = projectState.browserPath;
  const std::string page = projectState.helpPath + "/" + kHelpPageName;
  StartProcess(browser, {page});
  return 1;
}

}  // namespace tolvik
