/*
 * Hands out stamp values from a counter file shared between stations. Take locks the file, reads
 * it, has Judge check it, writes the advanced counter with Replace, and only then returns the old
 * next value, recording what it wrote in written_. Peek reads without the lock and advances
 * nothing; Problem locks and judges without writing. Each error is prefixed with the option and
 * the path, so the operator sees which file is at fault.
 */
#include "stamp/CounterSource.h"

#include "platform/Format.h"
#include "platform/LockedFile.h"
#include "platform/RegularFile.h"

namespace tolvik {

namespace {

// A counter is three short lines; anything far larger is no counter.
constexpr size_t kMostCounterBytes = 4096;

std::string CounterPrefixed(const std::string& path, const std::string& text) {
  return "--stamp-counter " + path + ": " + text;
}

}  // namespace

CounterSource::CounterSource(std::string path, StampPlace place)
    : path_(std::move(path)), place_(place) {}

// Checks run in order: size, parse, hand edit, exhaustion, fit. The hand-edit check applies only
// after this process has written once, and a next ahead of the written one passes because other
// stations advance it: with written next 105, a file saying 110 passes and one saying 100 is
// refused.
std::optional<Counter> CounterSource::Judge(const std::string& text, std::string& error) const {
  if (text.size() > kMostCounterBytes) {
    error = CounterPrefixed(path_, "too large for a counter");
    return std::nullopt;
  }
  std::string why;
  std::optional<Counter> counter = ParseCounter(text, why);
  if (!counter) {
    error = CounterPrefixed(path_, why);
    return std::nullopt;
  }
  if (written_ && (counter->next < written_->next || counter->step != written_->step ||
                   counter->last != written_->last)) {
    error =
        CounterPrefixed(path_, Format("changed by hand while boards were flashed (next %llu, step "
                                      "%llu, last %llu after this station wrote next %llu, step "
                                      "%llu, last %llu)",
                                      static_cast<unsigned long long>(counter->next),
                                      static_cast<unsigned long long>(counter->step),
                                      static_cast<unsigned long long>(counter->last),
                                      static_cast<unsigned long long>(written_->next),
                                      static_cast<unsigned long long>(written_->step),
                                      static_cast<unsigned long long>(written_->last)));
    return std::nullopt;
  }
  if (counter->Exhausted()) {
    error = CounterPrefixed(path_, Format("no values left (next %llu is past the last, %llu)",
                                          static_cast<unsigned long long>(counter->next),
                                          static_cast<unsigned long long>(counter->last)));
    return std::nullopt;
  }
  // A value the stamp cannot hold is refused before it is spent.
  std::string fit;
  // The next value is converted for the place only to see whether it fits; `fit` receives the
  // reason when it does not.
  if (!StampBytes(place_, StampValue{counter->next, {}}, fit)) {
    error = CounterPrefixed(path_, "the next value, " + fit);
    return std::nullopt;
  }
  return counter;
}

StampTake CounterSource::Take() {
  StampTake take;
  std::optional<LockedFile> file = LockedFile::Lock(path_, kStampLockWaitMs, take.error);
  if (!file) {
    take.error = "--stamp-counter: " + take.error;
    return take;
  }
  std::string text;
  if (!file->Read(text, take.error)) {
    take.error = "--stamp-counter: " + take.error;
    return take;
  }
  std::optional<Counter> counter = Judge(text, take.error);
  if (!counter) return take;
  Counter advanced = *counter;
  // This cannot overflow: Judge refused next above last, and ParseCounter refused a last above
  // UINT64_MAX minus the step.
  advanced.next += advanced.step;
  if (!file->Replace(CounterText(advanced), take.error)) {
    take.error = "--stamp-counter: " + take.error;
    return take;
  }
  // written_ changes only after Replace succeeded, so a failed write leaves the hand-edit check
  // against the previous file.
  written_ = advanced;
  // The value handed out is the one read, not the advanced one.
  take.value = StampValue{counter->next, {}};
  return take;
}

std::string CounterSource::Problem() {
  std::string error;
  std::optional<LockedFile> file = LockedFile::Lock(path_, kStampLockWaitMs, error);
  std::string text;
  // On success Judge leaves `error` empty, so an empty return means the counter can give a value.
  if (!file || !file->Read(text, error)) return "--stamp-counter: " + error;
  Judge(text, error);
  return error;
}

StampTake CounterSource::Peek() {
  StampTake take;
  std::string text;
  // The size cap makes an oversized file fail at reading, before Judge sees it.
  const FileReadResult read = ReadRegularFile(path_, kMostCounterBytes, text);
  if (read != FileReadResult::kRead) {
    take.error = "--stamp-counter: " + DescribeFileRead(read, path_, kMostCounterBytes);
    return take;
  }
  if (const std::optional<Counter> counter = Judge(text, take.error)) {
    take.value = StampValue{counter->next, {}};
  }
  return take;
}

}  // namespace tolvik
