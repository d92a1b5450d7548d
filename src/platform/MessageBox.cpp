/*
 * Keeps one process-wide message-box sink and one message pump, each a function-local static
 * created on first use, and forwards calls to them; while either is empty, its call does nothing.
 */
#include "platform/MessageBox.h"

#include <utility>

namespace tolvik {
namespace {
MessageBoxSink& Sink() {
  static MessageBoxSink sink;
  return sink;
}
MessagePump& Pump() {
  static MessagePump pump;
  return pump;
}
}  // namespace

void ShowMessageBox(const std::string& text) {
  if (Sink()) Sink()(text);
}

void SetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }

MessageBoxSink ReplaceMessageBoxSink(MessageBoxSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

void PumpWindowMessages() {
  if (Pump()) Pump()();
}

void SetMessagePump(MessagePump pump) { Pump() = std::move(pump); }

}  // namespace tolvik
