#include "station/Station.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>

#include "platform/DurableAppend.h"
#include "platform/JsonLine.h"
#include "platform/SignalRelay.h"
#include "platform/StopRequest.h"
#include "platform/WorkerProcess.h"
#include "stamp/StampValue.h"
#include "station/BoardRecord.h"
#include "station/GangTable.h"
#include "station/WorkerEvent.h"

namespace tolvik {

namespace {

constexpr const char* kConnectedPrefix = "Connected to ";
// The status of a failed download, for a worker that ended without saying more.
constexpr int kFailedStatus = 1;
constexpr const char* kUnreadableEvent = "worker sent an unreadable event";

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One dongle while its worker runs: what it has said so far.
struct Dongle {
  std::string serial;
  std::optional<WorkerProcess> process;
  std::string outText;
  std::string errText;
  uint32_t board = 0;
  std::string identity;
  std::string phase;
  bool boardOpen = false;  // a board has begun and not yet reported its result
  bool anyResult = false;
  bool untrusted = false;  // it sent a line that is no event of a worker
  std::string stamp;       // the value handed for the board under way
  int exitStatus = 0;
  SteadyClock::time_point boardStart = SteadyClock::now();
};

class Station {
 public:
  Station(const std::vector<GangWorker>& workers, const StationSettings& settings,
          std::ostream& out, std::ostream& err)
      : settings_(settings), out_(out), display_(Serials(workers), settings.look, out, err) {
    for (const GangWorker& w : workers) {
      dongles_.emplace_back();
      dongles_.back().serial = w.serial;
    }
  }

  int Run(const std::vector<GangWorker>& workers) {
    for (size_t i = 0; i < workers.size(); ++i) StartWorker(i, workers[i]);
    WaitForWorkers();
    return Finish();
  }

 private:
  static std::vector<std::string> Serials(const std::vector<GangWorker>& workers) {
    std::vector<std::string> serials;
    for (const GangWorker& w : workers) serials.push_back(w.serial);
    return serials;
  }

  void StartWorker(size_t i, const GangWorker& worker) {
    std::string error;
    std::optional<WorkerProcess> process =
        WorkerProcess::Start(settings_.program, worker.arguments, error);
    if (process) {
      dongles_[i].process.emplace(std::move(*process));
      return;
    }
    Complaint(i, error);
    GangBoard b = BoardOf(dongles_[i]);
    b.status = kFailedStatus;
    Report(i, b);
  }

  void WaitForWorkers() {
    for (;;) {
      std::vector<WorkerProcess*> running;
      for (Dongle& d : dongles_) {
        if (d.process) running.push_back(&*d.process);
      }
      if (running.empty()) return;
      // Nothing to do until a worker writes or a signal comes: no time limit, no
      // turn of the loop without news, so the station costs no processor time
      // while the workers wait for their dongles.
      if (!WorkerProcess::WaitForNews(running, relay_)) return;
      for (size_t i = 0; i < dongles_.size(); ++i) {
        Dongle& d = dongles_[i];
        if (!d.process) continue;
        if (!d.process->OutClosed()) {
          d.process->ReadOut(d.outText);
          TakeLines(i, d.outText, true, d.process->OutClosed());
        }
        if (!d.process->ErrClosed()) {
          d.process->ReadErr(d.errText);
          TakeLines(i, d.errText, false, d.process->ErrClosed());
        }
        if (d.process->PipesClosed()) Collect(i);
      }
      while (const int signal = relay_.Take()) PassOn(signal);
    }
  }

  void TakeLines(size_t i, std::string& text, bool isOut, bool ended) {
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      isOut ? OutLine(i, line) : Complaint(i, line);
    }
    text.erase(0, start);
    if (ended && !text.empty()) {
      isOut ? OutLine(i, text) : Complaint(i, text);
      text.clear();
    }
  }

  void OutLine(size_t i, const std::string& line) {
    Dongle& d = dongles_[i];
    // Once a worker has said something the station cannot read, nothing more it
    // says is believed: its row has ended as a failure.
    if (d.untrusted) return;
    const std::optional<WorkerEvent> event = ParseWorkerEvent(line);
    if (!event) {
      Unreadable(i);
      return;
    }
    using Kind = WorkerEvent::Kind;
    // The worker's own count of its boards: the station counts them all at the end.
    if (event->kind == Kind::kSummary) return;
    // A question for the station alone: it answers on the worker's input.
    if (event->kind == Kind::kStampWanted) {
      HandStamp(i);
      return;
    }
    if (settings_.json) out_ << WithDongle(line, d.serial) << std::endl;
    switch (event->kind) {
      case Kind::kLog:
        if (event->text.rfind(kConnectedPrefix, 0) == 0) {
          d.identity = Trimmed(event->text.substr(std::string(kConnectedPrefix).size()));
        }
        if (!settings_.json) display_.LogLine(i, event->text);
        break;
      case Kind::kMessage:
      case Kind::kError:
        if (!settings_.json) display_.Complaint(i, event->text);
        break;
      case Kind::kProgress:
        if (!d.boardOpen) OpenBoard(d);
        d.phase = event->phase;
        if (!settings_.json) display_.Progress(i, d.phase, event->percent);
        break;
      case Kind::kBoard:
        d.board = event->board;
        OpenBoard(d);
        if (!settings_.json) display_.Board(i, d.board);
        break;
      case Kind::kWaiting:
        if (!settings_.json) display_.Waiting(i, event->text);
        break;
      case Kind::kResult: {
        GangBoard b = BoardOf(d);
        b.status = event->status;
        b.phase = event->phase;
        b.bytes = event->bytes;
        b.seconds = event->seconds;
        b.stamp = event->stamp.empty() ? d.stamp : event->stamp;
        d.stamp.clear();
        Report(i, b);
        break;
      }
      case Kind::kSummary:
      case Kind::kStampWanted:
        break;
    }
  }

  // The next value, taken here for the worker's board and handed to it; every take
  // is on the disk before the worker hears of it. A worker that asks without a
  // stamp, or cannot be told, is not believed further.
  void HandStamp(size_t i) {
    Dongle& d = dongles_[i];
    if (!settings_.stampSource || !settings_.stampPlace) {
      Unreadable(i);
      return;
    }
    const StampTake take = settings_.stampSource->Take();
    std::string answer;
    if (take.value) {
      d.stamp = StampText(*settings_.stampPlace, *take.value);
      answer = "value " + d.stamp;
      if (!settings_.json) display_.Stamped(i, d.stamp);
    } else {
      answer = "none " + take.error;
    }
    if (!d.process->Tell(answer)) Complaint(i, "the worker no longer listens for its value");
  }

  // A line from the worker that is no event it writes: its board ends as a failure
  // in the phase it had reached, and the worker is asked to stop at its next safe
  // point, so it starts no further board the station would not believe.
  void Unreadable(size_t i) {
    Dongle& d = dongles_[i];
    d.untrusted = true;
    EndBoard(i, kFailedStatus, kUnreadableEvent);
    d.process->Signal(SIGTERM);
  }

  size_t Position(const std::string& serial) const {
    for (size_t i = 0; i < dongles_.size(); ++i) {
      if (dongles_[i].serial == serial) return i;
    }
    return dongles_.size();
  }

  void OpenBoard(Dongle& d) {
    d.boardOpen = true;
    d.identity.clear();
    d.phase.clear();
    d.boardStart = SteadyClock::now();
  }

  GangBoard BoardOf(const Dongle& d) const {
    GangBoard b;
    b.serial = d.serial;
    b.board = d.board;
    b.identity = d.identity;
    b.stamp = d.stamp;
    return b;
  }

  void Report(size_t i, const GangBoard& b) {
    Dongle& d = dongles_[i];
    d.boardOpen = false;
    d.stamp.clear();
    d.anyResult = true;
    boards_.push_back(b);
    if (!settings_.json) display_.Result(i, b);
  }

  void Complaint(size_t i, const std::string& text) {
    if (settings_.json) {
      out_ << WithDongle(JsonObject().Text("event", "error").Text("text", text).Str(),
                         dongles_[i].serial)
           << std::endl;
    } else {
      display_.Complaint(i, text);
    }
  }

  // The worker has closed its output: it has ended or is about to.
  void Collect(size_t i) {
    Dongle& d = dongles_[i];
    d.exitStatus = d.process->Wait();
    const int endSignal = d.process->EndSignal();
    d.process.reset();
    if (d.anyResult && !d.boardOpen) return;
    // It ended in the middle of a board, or before any: that board failed. Killed
    // by a signal nobody passed on (kill -9, a crash), it was not stopped: its board
    // failed, and no one else will write the board's line.
    const bool stopped = endSignal != 0 && stopping_ && IsStopStatus(d.exitStatus);
    int status = d.exitStatus == 0 ? kFailedStatus : d.exitStatus;
    if (endSignal != 0 && !stopped) status = kFailedStatus;
    const std::string why =
        endSignal != 0
            ? "worker ended without a result (signal " + std::to_string(endSignal) + ")"
            : "worker ended without a result (exit " + std::to_string(d.exitStatus) + ")";
    EndBoard(i, status, why, /*workerEnded=*/true);
  }

  // The board log's line for a board whose worker ended before it could write it.
  void RecordEndedBoard(const Dongle& d, int status, const std::string& why) {
    if (settings_.logFile.empty()) return;
    BoardLine line;
    line.dongle = d.serial;
    if (d.board > 0) line.board = d.board;
    line.identity = d.identity;
    line.variant = settings_.variant;
    for (const std::string& file : settings_.files) line.files.push_back({file, std::nullopt});
    line.status = status;
    if (!d.phase.empty()) line.failedPhase = d.phase;
    line.seconds = SecondsSince(d.boardStart);
    line.simulated = settings_.simulated;
    line.reason = why;
    if (!d.stamp.empty()) line.stamp = d.stamp;
    std::string error;
    if (!AppendLineDurably(settings_.logFile, BoardLineJson(line), error)) {
      Complaint(Position(d.serial), "--log: " + error);
    }
  }

  // The board under way fails with `status`, in the phase it had reached, for the
  // reason `why`; the station writes its result, as the worker could not.
  void EndBoard(size_t i, int status, const std::string& why, bool workerEnded = false) {
    Dongle& d = dongles_[i];
    GangBoard b = BoardOf(d);
    b.status = status;
    b.phase = d.phase;
    b.workerEnded = workerEnded;
    if (workerEnded) b.seconds = SecondsSince(d.boardStart);
    Complaint(i, why);
    if (workerEnded) RecordEndedBoard(d, status, why);
    if (settings_.json) {
      JsonObject result;
      result.Text("event", "result").Number("status", b.status);
      b.phase.empty() ? result.Null("phase") : result.Text("phase", b.phase);
      result.Text("reason", why);
      if (!d.stamp.empty()) result.Text("stamp", d.stamp);
      result.Boolean("simulated", settings_.simulated);
      out_ << WithDongle(result.Objects("phases", {}).Str(), d.serial) << std::endl;
    }
    Report(i, b);
  }

  void PassOn(int signal) {
    if (!stopping_ && !settings_.json) {
      display_.Note(std::string("tolvik: stopping every dongle at its next safe point") +
                    (signal == SIGINT ? "; Ctrl-C again ends at once" : ""));
    }
    stopping_ = true;
    for (Dongle& d : dongles_) {
      if (d.process) d.process->Signal(signal);
    }
  }

  int Finish() {
    display_.Finish();
    // The table lists the dongles in the order they were named, boards in turn.
    std::stable_sort(boards_.begin(), boards_.end(),
                     [this](const GangBoard& a, const GangBoard& b) {
                       return Position(a.serial) < Position(b.serial);
                     });
    int status = 0;
    for (const GangBoard& b : boards_) status = WorstStatus(status, b.status);
    bool numbered = false;
    for (const GangBoard& b : boards_) numbered = numbered || b.board > 0;
    if (settings_.json) {
      std::vector<std::string> failedDongles;
      for (const GangBoard& b : boards_) {
        if (b.status != 0) failedDongles.push_back(b.serial);
      }
      const auto failed = static_cast<int64_t>(failedDongles.size());
      out_ << JsonObject()
                  .Text("event", "summary")
                  .Number("status", status)
                  .Number("boards", static_cast<int64_t>(boards_.size()))
                  .Number("passed", static_cast<int64_t>(boards_.size()) - failed)
                  .Number("failed", failed)
                  .Texts("failed_dongles", failedDongles)
                  .Str()
           << std::endl;
    } else {
      PrintGangTable(boards_, numbered, out_);
      for (const std::string& line : GangSummaryLines(boards_, numbered)) display_.Note(line);
    }
    return status;
  }

  const StationSettings& settings_;
  std::ostream& out_;
  GangDisplay display_;
  std::vector<Dongle> dongles_;
  std::vector<GangBoard> boards_;
  SignalRelay relay_;
  bool stopping_ = false;
};

}  // namespace

int RunStation(const std::vector<GangWorker>& workers, const StationSettings& settings,
               std::ostream& out, std::ostream& err) {
  Station station(workers, settings, out, err);
  return station.Run(workers);
}

}  // namespace tolvik
