#include "settings/HelpLauncher.h"

#include <string>

#include "app/ProjectState.h"
#include "platform/HelpDirectory.h"
#include "platform/Process.h"

namespace tolvik {

int OpenHelpPage() {
  const std::string browser = projectState.browserPath;
  const std::string page = projectState.helpPath + "/" + kHelpPageName;
  StartProcess(browser, {page});
  return 1;
}

}  // namespace tolvik
