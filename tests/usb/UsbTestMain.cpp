#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "usb/UsbTestbed.h"

// These tests run the real libusb of this process against emulated devices, which
// needs the umockdev preload from the start: without it the program starts itself
// again under it, so it works from ctest and by hand alike.
int main(int argc, char** argv) {
  if (!tolvik::usb::UnderUmockdevPreload()) {
    std::string preload = "libumockdev-preload.so.0";
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old) preload += std::string(":") + old;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("tests_usb: cannot start again under the umockdev preload");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
