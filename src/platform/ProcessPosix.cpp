// Starting a program that runs on its own (the help browser), on Linux.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/DetachedStart.h"

extern char** environ;

namespace tolvik {
namespace {

// The started program outlives the call; a detached waiter collects its exit status
// whenever it ends, so the one GUI thread never blocks on it and no zombie remains.
void CollectInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the program still started; only its exit status stays
    // uncollected until this program ends.
  }
}

}  // namespace

int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return 0;
  std::vector<std::string> argvStrings;
  argvStrings.reserve(arguments.size() + 1);
  argvStrings.push_back(program);
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // glibc's posix_spawnp reports a failed exec (missing or not executable program)
  // as its result, so a start that did not happen is never taken for one that did.
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
  CollectInBackground(pid);
  return 1;
}

}  // namespace tolvik
