#pragma once
// TDebugThread: the worker that executes the user's script in the target
// session. The script's execution does not return while the program under
// test is stopped in the debugger, so it cannot run on the main thread.
//
// The worker and the main thread coordinate through TDebugger::State alone,
// polled every 100 ms on both sides. The worker writes Running (from
// Starting), Finished (after the execution returned) and Idle (after
// Stopping); it never overwrites Disconnected, so a Disconnect can't be undone
// by a transition that raced with it.

#include <QThread>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class TDebugger;

class TDebugThread : public QThread {
  Q_OBJECT

 public:
  explicit TDebugThread(TDebugger* debugger);

  // The message being handed to the main thread; written by the worker and
  // read by ShowError while the worker waits for it. The lock makes that
  // hand-over plain to see, not only through the event queue's ordering.
  std::string ErrorText;
  std::mutex ErrorTextLock;

  // True from just before the worker takes the script until its execution
  // has returned: TargetQuery and TargetSession are in use meanwhile.
  bool InsideExecute() const { return insideExecute_.load(); }

  // Returns once run() has returned; after QThread::wait() it returns at
  // once, and makes the worker's last use of this object visible to the
  // thread that deletes it (also to tools that do not see Qt's own locks).
  void WaitUntilEnded() const;

 protected:
  void run() override;

 private:
  void Execute();
  void WaitWhile(uint8_t value) const;
  void ReportError(const std::string& text);
  Q_INVOKABLE void ShowError();
  // Writes the value unless the state is Disconnected; returns whether it did.
  bool SetStateUnlessDisconnected(uint8_t value);

  TDebugger* const debugger_;
  std::atomic<bool> insideExecute_{false};
  std::atomic<bool> ended_{false};
};
