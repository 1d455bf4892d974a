#pragma once
// Runs a piece of work on the user-interface thread and waits for it: the
// preview thread draws each frame this way.
//
// A plain blocking queued call would dead-lock when the user-interface thread
// itself waits for the preview thread to end (stopping a preview joins the
// thread while the thread waits for its frame to be drawn). So a stop first
// opens the gate: pending and later calls return at once without drawing,
// until the stop is over.

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

class TUiInvoker : public QObject {
  Q_OBJECT
 public:
  explicit TUiInvoker(QObject* parent = nullptr);

  /// Runs work on this object's thread and returns when it ran or was skipped.
  /// Called on that thread itself, runs work directly. Returns whether it ran.
  bool Call(const std::function<void()>& work);

  /// While a stop runs, calls are skipped instead of waiting.
  void BeginStop();
  void EndStop();

  /// Opens the gate for the lifetime of the guard.
  class TStopGuard {
   public:
    explicit TStopGuard(TUiInvoker& inv) : inv_(inv) { inv_.BeginStop(); }
    ~TStopGuard() { inv_.EndStop(); }
    TStopGuard(const TStopGuard&) = delete;
    TStopGuard& operator=(const TStopGuard&) = delete;

   private:
    TUiInvoker& inv_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int stopping_ = 0;
  unsigned long long generation_ = 0;  // grows with every BeginStop; stale calls see it
};
