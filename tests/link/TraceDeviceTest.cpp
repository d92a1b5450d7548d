/*
 * Checks TraceDevice, which wraps another device and writes one line per driver call: clock time,
 * call, arguments, status and the bytes moved. The trace sits between the link and the scripted
 * device for one detection and two run commands, then is closed and its file compared.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "LinkFixture.h"
#include "link/RunCommand.h"
#include "link/TraceDevice.h"

namespace tolvik::testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using TraceDeviceTest = LinkTest;

TEST_F(TraceDeviceTest, OneLinePerCallWithTimeBytesAndStatus) {
  const std::string path = ::testing::TempDir() + "link-trace.txt";
  {
    std::string error;
    std::unique_ptr<TraceDevice> trace = TraceDevice::Create(device, path, error);
    ASSERT_TRUE(trace) << error;
    SetDongleDevice(trace.get());
    device.AnswerNextWrite(Bytes{0x06});
    ASSERT_EQ(DetectDongle(), 1);
    // The answer is 10 ms late, which gives the WaitForData 10 line and moves the time column from
    // 1000 to 1010.
    device.AnswerNextWrite({ScriptedDevice::Chunk{{0x07}, 10}});
    // Detection already purged twice, so nth 2 passes the first run command's purge and fails the
    // second's. That failure is logged as status 4, the IO Error entry in FtStatusText's order.
    device.FailCall(Call::kPurge, kFtIoError, 2);
    EXPECT_EQ(SendRunCommand(), 0);
    EXPECT_EQ(SendRunCommand(), 0);
    EXPECT_EQ(trace->Close(), kFtOk);
    // The scripted device is put back before the trace leaves scope.
    SetDongleDevice(&device);
  }
  EXPECT_EQ(ReadFile(path),
            "      1000 Open \"90477967\" -> 0\n"
            "      1000 SetLatencyTimer 2 -> 0\n"
            "      1000 Purge 1 -> 0\n"
            "      1000 Purge 1 -> 0\n"
            "      1000 Write 1: 02 -> 0 written 1\n"
            "      1000 GetQueueStatus -> 0 queued 1\n"
            "      1000 Read 1 -> 0 got 1: 06\n"
            "      1000 Purge 1 -> 0\n"
            "      1000 Write 9: 07 0E 05 52 00 08 00 00 A1 -> 0 written 9\n"
            "      1000 GetQueueStatus -> 0 queued 0\n"
            "      1010 WaitForData 10\n"
            "      1010 GetQueueStatus -> 0 queued 1\n"
            "      1010 Read 1 -> 0 got 1: 07\n"
            "      1010 Purge 1 -> 4\n"
            "      1010 Close -> 0\n");
  // The temporary trace file is deleted.
  std::remove(path.c_str());
}

TEST_F(TraceDeviceTest, UnwritableFileIsRefused) {
  std::string error;
  EXPECT_FALSE(TraceDevice::Create(device, "/nonexistent-dir/trace.txt", error));
  // The error message includes the path that could not be written.
  EXPECT_NE(error.find("/nonexistent-dir/trace.txt"), std::string::npos);
}

}  // namespace
}  // namespace tolvik::testing
