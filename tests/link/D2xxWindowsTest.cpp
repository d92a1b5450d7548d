// The vendor's driver on Windows: ftd2xx.dll beside the program or in the system's
// directories is the default, and never one from the current directory. The fake
// driver is built as ftd2xx.dll beside this test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "FakeD2xx.h"
#include "link/backends/D2xxDevice.h"
#include "link/backends/HardwareDevices.h"
#include "platform/ProgramDirectory.h"
#include "platform/Utf8Path.h"
#include "platform/WideText.h"

namespace tolvik::testing {
namespace {

namespace fs = std::filesystem;

TEST(D2xxWindowsTest, TheDriverBesideTheProgramIsTheDefaultForDonglesListAndVersion) {
  FakeD2xxReset();
  EXPECT_EQ(HardwareBackends(), std::vector<std::string>{"d2xx"});
  std::string error;
  std::unique_ptr<FtDevice> device = MakeHardwareDevice("d2xx", error);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(device->OpenBySerial("90477967"), kFtOk);
  EXPECT_EQ(device->Close(), kFtOk);
  EXPECT_FALSE(MakeHardwareDevice("libftdi", error));
  EXPECT_EQ(error, "unknown driver \"libftdi\" (d2xx)");

  const FakeD2xxAdapter plugged[] = {{0x0403, 0x6001, "90477967", "DORMEX", false}};
  FakeD2xxSetAdapters(plugged, 1);
  std::vector<UsbAdapterInfo> adapters;
  EXPECT_EQ(ListUsbAdapters(adapters, error), AdapterListing::kFound) << error;
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].serial, "90477967");
  EXPECT_EQ(HardwareDriverVersion(), "D2XX 3.02.16");
}

TEST(D2xxWindowsTest, NoDriverIsLoadedFromTheCurrentDirectory) {
  const fs::path folder =
      fs::temp_directory_path() / ("tolvik-cwd-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  const std::string name = "tolvik_cwd_ftd2xx.dll";
  fs::copy_file(PathFromUtf8(ProgramDirectory() + "ftd2xx.dll"), folder / name,
                fs::copy_options::overwrite_existing);
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));

  std::string error;
  EXPECT_FALSE(D2xxDevice::Load({name}, error));
  EXPECT_NE(error.find(name + ": "), std::string::npos) << error;
  // The same file named by its full path is a driver all right.
  EXPECT_TRUE(D2xxDevice::Load({Utf8FromPath(folder / name)}, error)) << error;

  SetCurrentDirectoryW(before);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tolvik::testing
