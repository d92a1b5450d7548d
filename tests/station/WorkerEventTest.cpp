#include <gtest/gtest.h>

#include "station/WorkerEvent.h"

namespace tolvik {
namespace {

// Lines as `tolvik flash --json` writes them.
TEST(WorkerEvent, ReadsEveryEventAWorkerWrites) {
  using Kind = WorkerEvent::Kind;
  std::optional<WorkerEvent> e = ParseWorkerEvent(R"({"event":"log","text":"Can\u00b4t \"x\"\n"})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::kLog);
  EXPECT_EQ(e->text, "Can\xC2\xB4t \"x\"\n");

  e = ParseWorkerEvent(R"({"event":"progress","phase":"page erase","percent":100})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::kProgress);
  EXPECT_EQ(e->phase, "page erase");
  EXPECT_EQ(e->percent, 100);

  e = ParseWorkerEvent(R"({"event":"board","board":4294967295})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->board, 4294967295u);

  e = ParseWorkerEvent(R"({"event":"waiting","for":"next board"})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::kWaiting);
  EXPECT_EQ(e->text, "next board");

  e = ParseWorkerEvent(
      R"({"event":"result","status":0,"phase":"verify","bytes":7104,"seconds":2.08,)"
      R"("simulated":true,"phases":[{"phase":"connect","requests":4,"bytes":6,"seconds":0.063},)"
      R"({"phase":"load","requests":0,"bytes":0,"seconds":0.0}],"modeled_seconds":2.143})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::kResult);
  EXPECT_EQ(e->status, 0);
  EXPECT_EQ(e->phase, "verify");
  EXPECT_EQ(e->bytes, 7104u);
  EXPECT_DOUBLE_EQ(e->seconds, 0.063);

  e = ParseWorkerEvent(
      R"({"event":"result","status":143,"phase":null,"interrupted":true,"phases":[]})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->status, 143);
  EXPECT_EQ(e->phase, "");

  e = ParseWorkerEvent(R"({"event":"summary","status":1,"passed":2,"failed":1})");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, Kind::kSummary);
}

// What no worker writes: the station must not act on any of it.
TEST(WorkerEvent, RefusesWhatNoWorkerWrites) {
  const char* lines[] = {
      // What an outside fuzzing run found: a float too large for an int, out of range, negative.
      R"({"event":"progress","phase":"programming","percent":1e10})",
      R"({"event":"progress","phase":"programming","percent":810})",
      R"({"event":"result","status":0,"phase":"verify","bytes":-7104,"phases":[]})",
      R"({"event":"board","board":-1})",
      "{\"event\":\"log\",\r\"text\":\"x\"}",
      "{\"event\":\"log\",\"text\":\"x\"}\r",
      // A whole number written as a float, or as text.
      R"({"event":"progress","phase":"programming","percent":50.0})",
      R"({"event":"progress","phase":"programming","percent":"50"})",
      R"({"event":"board","board":0})",
      R"({"event":"board","board":4294967296})",
      R"({"event":"result","status":256,"phase":"verify","phases":[]})",
      R"({"event":"result","status":0,"phase":"verify","seconds":-1,"phases":[]})",
      R"({"event":"result","status":0,"phase":"verify","phases":[{"phase":"x","requests":1,"bytes":1,"seconds":-0.5}]})",
      R"({"event":"result","status":0,"phase":"verify","phases":[1]})",
      R"({"event":"result","status":0,"phase":"verify"})",
      R"({"event":"result","status":0,"phase":7,"phases":[]})",
      R"({"event":"result","status":0,"phase":"verify","simulated":"yes","phases":[]})",
      // A member twice: which one would the station believe?
      R"({"event":"result","status":1,"status":0,"phase":"verify","phases":[]})",
      R"({"event":"result","status":0,"phase":"verify","phases":[{"phase":"a","phase":"b","requests":1,"bytes":1,"seconds":1}]})",
      // The station adds the dongle; a second one would go out beside it.
      R"({"dongle":"90477968","event":"log","text":"x"})",
      R"({"event":"plan"})",
      R"({"text":"no event"})",
      R"({"event":"log"})",
      R"({"event":"log","text":"x"} {})",
      R"({"event":"log","text":"x")",
      R"(["event","log"])",
      "{\"event\":\"log\",\"text\":\"\xB4\"}",  // not UTF-8
      "{\"event\":\"log\",\"text\":\"a\nb\"}",  // a raw line feed in a text
      "",
      "plain text",
      R"({"event":"log","text":"x",})",
      R"({"event":"log","text":"x"} // a comment)",
  };
  for (const char* line : lines) EXPECT_FALSE(ParseWorkerEvent(line)) << line;
}

TEST(WorkerEvent, TheDongleGoesFirst) {
  EXPECT_EQ(WithDongle(R"({"event":"log","text":"x"})", "90477968"),
            R"({"dongle":"90477968","event":"log","text":"x"})");
  EXPECT_EQ(WithDongle("{}", "9"), R"({"dongle":"9"})");
}

}  // namespace
}  // namespace tolvik
