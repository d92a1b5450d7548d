#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "settings/FakeConfigView.h"

namespace tolvik::testing {
namespace {

TEST_F(AppTest, ChecksumSourceChosenInConfigurationStaysInTheCrcBox) {
  SaveSettingsFile(1, "/f.hex", 1, /*checksumSource=*/0);
  DownloaderDialog& dialog = StartUp(kLinVariant);
  ASSERT_EQ(view.texts[kIdCrcText], "CRC-Calculation from imported HEX File");

  FakeConfigView config;
  config.user = [](FakeConfigView& v, ConfigDialog& d) {
    v.SetRadioIndex(2);
    d.OnOK();
  };
  dialog.OnConfigure(config);
  EXPECT_EQ(view.texts[kIdCrcText], "CRC from imported HEX File");

  // Start transfers the window's texts to the boxes again; the box keeps the choice.
  dialog.OnStart();
  EXPECT_EQ(view.texts[kIdCrcText], "CRC from imported HEX File");
  EXPECT_EQ(dialog.CrcText(), "CRC from imported HEX File");
}

}  // namespace
}  // namespace tolvik::testing
