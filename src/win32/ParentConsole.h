#pragma once

namespace tolvik {

// A window program has no console of its own: started from a command prompt, its
// --help, --version and option errors go to the prompt's console, as a console
// program's would. Started otherwise (or with its streams already redirected)
// nothing changes.
void WriteToParentConsole();

}  // namespace tolvik
