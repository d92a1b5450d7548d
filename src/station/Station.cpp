#include "station/Station.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/JsonLine.h"
#include "station/GangTable.h"
#include "station/SignalRelay.h"
#include "station/StationParent.h"
#include "station/WorkerEvent.h"
#include "station/WorkerProcess.h"

namespace tolvik {

namespace {

constexpr const char* kConnectedPrefix = "Connected to ";
// The status of a failed download, for a worker that ended without saying more.
constexpr int kFailedStatus = 1;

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
  int exitStatus = 0;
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
    std::optional<WorkerProcess> process = WorkerProcess::Start(
        settings_.program, worker.arguments, {StationParentEnvironment()}, error);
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
      std::vector<pollfd> fds;
      std::vector<std::pair<size_t, bool>> owners;  // dongle, standard output
      for (size_t i = 0; i < dongles_.size(); ++i) {
        const std::optional<WorkerProcess>& p = dongles_[i].process;
        if (!p) continue;
        if (p->OutFd() >= 0) {
          fds.push_back({p->OutFd(), POLLIN, 0});
          owners.emplace_back(i, true);
        }
        if (p->ErrFd() >= 0) {
          fds.push_back({p->ErrFd(), POLLIN, 0});
          owners.emplace_back(i, false);
        }
      }
      if (fds.empty()) return;
      if (relay_.Fd() >= 0) fds.push_back({relay_.Fd(), POLLIN, 0});
      // Nothing to do until a worker writes or a signal comes: no time limit, no
      // turn of the loop without news, so the station costs no processor time
      // while the workers wait for their dongles.
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      for (size_t k = 0; k < owners.size(); ++k) {
        if (fds[k].revents == 0) continue;
        const auto [i, isOut] = owners[k];
        Dongle& d = dongles_[i];
        if (isOut) {
          d.process->ReadOut(d.outText);
          TakeLines(i, d.outText, true, d.process->OutFd() < 0);
        } else {
          d.process->ReadErr(d.errText);
          TakeLines(i, d.errText, false, d.process->ErrFd() < 0);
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
    const std::optional<WorkerEvent> event = ParseWorkerEvent(line);
    if (!event) {
      Complaint(i, line);
      return;
    }
    Dongle& d = dongles_[i];
    const std::string kind = event->Event();
    // The worker's own count of its boards: the station counts them all at the end.
    if (kind == "summary") return;
    if (settings_.json) out_ << WithDongle(line, d.serial) << std::endl;
    if (kind == "log") {
      const std::string text = event->Text("text");
      if (text.rfind(kConnectedPrefix, 0) == 0) {
        d.identity = Trimmed(text.substr(std::string(kConnectedPrefix).size()));
      }
      if (!settings_.json) display_.LogLine(i, text);
    } else if (kind == "message" || kind == "error") {
      if (!settings_.json) display_.Complaint(i, event->Text("text"));
    } else if (kind == "progress") {
      if (!d.boardOpen) OpenBoard(d);
      d.phase = event->Text("phase");
      if (!settings_.json)
        display_.Progress(i, d.phase, static_cast<int>(Number(*event, "percent")));
    } else if (kind == "board") {
      d.board = static_cast<uint32_t>(Number(*event, "board"));
      OpenBoard(d);
      if (!settings_.json) display_.Board(i, d.board);
    } else if (kind == "waiting") {
      if (!settings_.json) display_.Waiting(i, event->Text("for"));
    } else if (kind == "result") {
      GangBoard b = BoardOf(d);
      b.status = static_cast<int>(Number(*event, "status"));
      b.phase = event->Text("phase");
      b.bytes = static_cast<uint64_t>(Number(*event, "bytes"));
      const auto phases = event->lists.find("phases");
      if (phases != event->lists.end()) {
        for (const WorkerEvent& p : phases->second) b.seconds += Number(p, "seconds");
      }
      Report(i, b);
    }
  }

  size_t Position(const std::string& serial) const {
    for (size_t i = 0; i < dongles_.size(); ++i) {
      if (dongles_[i].serial == serial) return i;
    }
    return dongles_.size();
  }

  static double Number(const WorkerEvent& event, const char* key) {
    return event.Number(key).value_or(0);
  }

  void OpenBoard(Dongle& d) {
    d.boardOpen = true;
    d.identity.clear();
    d.phase.clear();
  }

  GangBoard BoardOf(const Dongle& d) const {
    GangBoard b;
    b.serial = d.serial;
    b.board = d.board;
    b.identity = d.identity;
    return b;
  }

  void Report(size_t i, const GangBoard& b) {
    Dongle& d = dongles_[i];
    d.boardOpen = false;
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
    d.process.reset();
    if (d.anyResult && !d.boardOpen) return;
    // It ended in the middle of a board, or before any: that board failed, with the
    // phase it had reached.
    GangBoard b = BoardOf(d);
    b.status = d.exitStatus == 0 ? kFailedStatus : d.exitStatus;
    b.phase = d.phase;
    Complaint(i, "the worker ended without a result (exit " + std::to_string(d.exitStatus) + ")");
    if (settings_.json) {
      JsonObject result;
      result.Text("event", "result").Number("status", b.status);
      b.phase.empty() ? result.Null("phase") : result.Text("phase", b.phase);
      out_ << WithDongle(result.Raw("phases", "[]").Str(), d.serial) << std::endl;
    }
    Report(i, b);
  }

  void PassOn(int signal) {
    if (!stopping_ && !settings_.json)
      display_.Note("stopping every dongle at its next safe point");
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
      std::string failedDongles = "[";
      int failed = 0;
      for (const GangBoard& b : boards_) {
        if (b.status == 0) continue;
        if (failed++ > 0) failedDongles += ',';
        failedDongles += JsonString(b.serial);
      }
      out_ << JsonObject()
                  .Text("event", "summary")
                  .Number("status", status)
                  .Number("boards", static_cast<int64_t>(boards_.size()))
                  .Number("passed", static_cast<int64_t>(boards_.size()) - failed)
                  .Number("failed", failed)
                  .Raw("failed_dongles", failedDongles + "]")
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
