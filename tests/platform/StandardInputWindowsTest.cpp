// Standard input on Windows: what counts as a console a person types at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include "platform/StandardInput.h"

namespace tolvik {
namespace {

// Puts `path` in place of standard input while it lives, and the old one back.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(const char* path) : saved_(_dup(0)) {
    const int opened = _open(path, _O_RDONLY | _O_BINARY);
    replaced_ = opened >= 0 && _dup2(opened, 0) == 0;
    if (opened >= 0) _close(opened);
  }
  ~StandardInputFrom() {
    if (saved_ < 0) return;
    _dup2(saved_, 0);
    _close(saved_);
  }
  bool Replaced() const { return replaced_; }

 private:
  int saved_;
  bool replaced_ = false;
};

// The NUL device is a character device but no console: `tolvik flash - < NUL`
// reads an empty file rather than being refused as a terminal.
TEST(WindowsStandardInputTest, TheNulDeviceIsNoConsole) {
  const StandardInputFrom nul("NUL");
  ASSERT_TRUE(nul.Replaced());
  EXPECT_FALSE(StandardInputIsTerminal());
}

}  // namespace
}  // namespace tolvik
