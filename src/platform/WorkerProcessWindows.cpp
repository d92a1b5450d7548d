// A station's worker processes on Windows: CreateProcessW with pipes, without a
// console, in the station's job object; a thread per pipe feeds the station's wait.
#include <windows.h>

#include <cstdint>
#include <mutex>

#include "platform/CommandLineQuoting.h"
#include "platform/Format.h"
#include "platform/SignalRelay.h"
#include "platform/StationParent.h"
#include "platform/StationWake.h"
#include "platform/WideText.h"
#include "platform/WindowsHandle.h"
#include "platform/WorkerProcess.h"

namespace tolvik {

// One pipe from a worker. Its thread reads and hands the bytes over; the station
// takes them without waiting. Outside the file's anonymous namespace, since the
// process's parts hold two.
struct WorkerPipeFeed {
  WindowsHandle pipe;
  WindowsHandle thread;
  std::mutex lock;
  std::string arrived;  // under `lock`
  bool ended = false;   // under `lock`: the pipe has ended
  bool closed = false;  // the station has taken everything up to the end

  void Take(std::string& text) {
    if (closed) return;
    std::lock_guard<std::mutex> hold(lock);
    text += arrived;
    arrived.clear();
    closed = ended;
  }
};

namespace {

constexpr DWORD kPipeChunkBytes = 4096;
// Stops a station may send one worker before it has taken any: far more than the
// two that matter (the first stops it, the second ends it).
constexpr LONG kMostPendingStops = 1000;
// How long a reader thread may take to see the end of its pipe once its worker
// has ended, before its read is cancelled.
constexpr DWORD kReaderEndMs = 2000;
// The exit status of a worker ended from here, as SIGKILL's is on Linux.
constexpr int kKilledSignal = 9;
constexpr UINT kKilledStatus = 128 + kKilledSignal;
constexpr DWORD kExceptionCodeBits = 0xC0000000;

// One job for all workers, never closed by us: when the station ends, however it
// ends, Windows closes the job's last handle and ends every worker in it.
HANDLE StationJob() {
  static const HANDLE job = [] {
    HANDLE created = CreateJobObjectW(nullptr, nullptr);
    if (!created) return created;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits)) {
      CloseHandle(created);
      return HANDLE{nullptr};
    }
    return created;
  }();
  return job;
}

DWORD WINAPI ReadPipe(void* argument) {
  WorkerPipeFeed& feed = *static_cast<WorkerPipeFeed*>(argument);
  char chunk[kPipeChunkBytes];
  for (;;) {
    DWORD got = 0;
    const BOOL read = ReadFile(feed.pipe.Get(), chunk, sizeof chunk, &got, nullptr);
    {
      std::lock_guard<std::mutex> hold(feed.lock);
      feed.arrived.append(chunk, read ? got : 0);
      // The worker's end closed (ERROR_BROKEN_PIPE), or a read that cannot go on.
      feed.ended = !read;
    }
    SetEvent(StationWakeEvent());
    if (!read) return 0;
  }
}

bool StartReader(WorkerPipeFeed& feed) {
  feed.thread = WindowsHandle(CreateThread(nullptr, 0, ReadPipe, &feed, 0, nullptr));
  return feed.thread.IsOpen();
}

void EndReader(WorkerPipeFeed& feed) {
  if (!feed.thread.IsOpen()) return;
  if (WaitForSingleObject(feed.thread.Get(), kReaderEndMs) == WAIT_TIMEOUT) {
    // Someone else still holds the pipe's other end: the read is given up.
    CancelSynchronousIo(feed.thread.Get());
    WaitForSingleObject(feed.thread.Get(), INFINITE);
  }
  feed.thread.Close();
}

// Our environment with the station's entry added, as CreateProcessW takes it: one
// NUL after each entry, another at the end.
std::wstring EnvironmentWith(const std::wstring& entry) {
  const std::wstring name = entry.substr(0, entry.find(L'=') + 1);
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* e = strings; *e; e += wcslen(e) + 1) {
      if (_wcsnicmp(e, name.c_str(), name.size()) == 0) continue;
      block.append(e);
      block += L'\0';
    }
    FreeEnvironmentStringsW(strings);
  }
  block += entry;
  block += L'\0';
  block += L'\0';
  return block;
}

bool MakePipe(WindowsHandle& readEnd, WindowsHandle& writeEnd) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) return false;
  readEnd = WindowsHandle(read);
  writeEnd = WindowsHandle(write);
  // Only the worker's end is inherited.
  return SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0) != 0;
}

std::string LastError(const char* what) {
  return Format("%s: %s", what, WindowsErrorText(GetLastError()).c_str());
}

}  // namespace

HANDLE StationWakeEvent() {
  static const HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return wake;
}

struct WorkerProcess::Parts {
  WindowsHandle process;
  WindowsHandle in;    // our end of the worker's standard input
  WindowsHandle stop;  // a semaphore: the worker takes one count per stop
  WorkerPipeFeed out;
  WorkerPipeFeed err;
  bool collected = false;
  int endSignal = 0;
};

std::optional<WorkerProcess> WorkerProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  std::string& error) {
  auto parts = std::make_unique<Parts>();
  WindowsHandle outWrite;
  WindowsHandle errWrite;
  if (!MakePipe(parts->out.pipe, outWrite) || !MakePipe(parts->err.pipe, errWrite)) {
    error = LastError("cannot make a pipe");
    return std::nullopt;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // The worker's standard input: its read end inherited, ours not.
  WindowsHandle inRead;
  {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (CreatePipe(&read, &write, &inheritable, 0)) {
      inRead = WindowsHandle(read);
      parts->in = WindowsHandle(write);
      SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    }
  }
  parts->stop = WindowsHandle(CreateSemaphoreW(&inheritable, 0, kMostPendingStops, nullptr));
  if (!inRead.IsOpen() || !parts->in.IsOpen() || !parts->stop.IsOpen()) {
    error = LastError("cannot prepare a worker");
    return std::nullopt;
  }

  // Exactly these handles go to the worker, whatever else is inheritable just now.
  HANDLE inherited[] = {inRead.Get(), outWrite.Get(), errWrite.Get(), parts->stop.Get()};
  SIZE_T attributeBytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeBytes);
  std::vector<char> attributeMemory(attributeBytes);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeMemory.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeBytes) ||
      !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 sizeof inherited, nullptr, nullptr)) {
    error = LastError("cannot prepare a worker");
    return std::nullopt;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inRead.Get();
  startup.StartupInfo.hStdOutput = outWrite.Get();
  startup.StartupInfo.hStdError = errWrite.Get();
  startup.lpAttributeList = attributes;

  const std::wstring stopEntry =
      WideFromUtf8(kStationVariable) + L"=" +
      std::to_wstring(reinterpret_cast<std::uintptr_t>(parts->stop.Get()));
  std::wstring environment = EnvironmentWith(stopEntry);
  std::wstring commandLine = WideFromUtf8(WindowsCommandLine(arguments));
  // Without a console of its own the worker hears no Ctrl-C from the station's
  // console; it is suspended until it belongs to the job.
  const DWORD flags = CREATE_SUSPENDED | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT |
                      EXTENDED_STARTUPINFO_PRESENT;
  PROCESS_INFORMATION started{};
  const BOOL created =
      CreateProcessW(WideFromUtf8(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     flags, environment.data(), nullptr, &startup.StartupInfo, &started);
  const DWORD createError = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (!created) {
    error =
        Format("cannot start \"%s\": %s", program.c_str(), WindowsErrorText(createError).c_str());
    return std::nullopt;
  }
  parts->process = WindowsHandle(started.hProcess);
  WindowsHandle thread(started.hThread);
  const HANDLE job = StationJob();
  if (!job || !AssignProcessToJobObject(job, parts->process.Get())) {
    error = LastError("cannot put a worker in the station's job");
    TerminateProcess(parts->process.Get(), kKilledStatus);
    WaitForSingleObject(parts->process.Get(), INFINITE);
    return std::nullopt;
  }
  // Our copies of the worker's ends go, so its pipes end when it does.
  inRead.Close();
  outWrite.Close();
  errWrite.Close();
  if (!StartReader(parts->out) || !StartReader(parts->err)) {
    error = LastError("cannot start a reader for a worker");
    TerminateProcess(parts->process.Get(), kKilledStatus);
    WaitForSingleObject(parts->process.Get(), INFINITE);
    EndReader(parts->out);
    return std::nullopt;
  }
  ResumeThread(thread.Get());
  return WorkerProcess(std::move(parts));
}

WorkerProcess::WorkerProcess(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

WorkerProcess::WorkerProcess(WorkerProcess&& other) noexcept = default;

WorkerProcess::~WorkerProcess() {
  if (!parts_) return;
  if (parts_->process.IsOpen() && !parts_->collected) {
    TerminateProcess(parts_->process.Get(), kKilledStatus);
    Wait();
  }
  EndReader(parts_->out);
  EndReader(parts_->err);
}

void WorkerProcess::ReadOut(std::string& text) { parts_->out.Take(text); }
void WorkerProcess::ReadErr(std::string& text) { parts_->err.Take(text); }
bool WorkerProcess::OutClosed() const { return parts_->out.closed; }
bool WorkerProcess::ErrClosed() const { return parts_->err.closed; }

bool WorkerProcess::Tell(const std::string& line) const {
  if (!parts_->in.IsOpen()) return false;
  const std::string whole = line + "\n";
  DWORD written = 0;
  return WriteFile(parts_->in.Get(), whole.data(), static_cast<DWORD>(whole.size()), &written,
                   nullptr) != 0 &&
         written == whole.size();
}

// The worker's watch (FollowStationParent) takes every stop as Ctrl-C.
void WorkerProcess::Signal(int) const {
  if (!parts_->collected) ReleaseSemaphore(parts_->stop.Get(), 1, nullptr);
}

int WorkerProcess::Wait() {
  WaitForSingleObject(parts_->process.Get(), INFINITE);
  DWORD status = kKilledStatus;
  GetExitCodeProcess(parts_->process.Get(), &status);
  parts_->collected = true;
  // No signal ends a process here; one the system ended for an exception (an
  // NTSTATUS error code such as 0xC0000005) is taken as killed, as SIGKILL would.
  if ((status & kExceptionCodeBits) == kExceptionCodeBits) {
    parts_->endSignal = kKilledSignal;
    return static_cast<int>(kKilledStatus);
  }
  return static_cast<int>(status);
}

int WorkerProcess::EndSignal() const { return parts_->endSignal; }

bool WorkerProcess::WaitForNews(const std::vector<WorkerProcess*>&, const SignalRelay&) {
  return WaitForSingleObject(StationWakeEvent(), INFINITE) == WAIT_OBJECT_0;
}

}  // namespace tolvik
