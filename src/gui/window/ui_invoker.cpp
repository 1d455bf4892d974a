/*
 * Lets a worker thread run a closure on this object's thread and block until it has run, while a
 * stop releases every waiter without running it; on the object's own thread the closure runs at
 * once.
 */
#include "window/ui_invoker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <memory>

TUiInvoker::TUiInvoker(QObject* parent) : QObject(parent) {}

bool TUiInvoker::Call(const std::function<void()>& work) {
  if (QThread::currentThread() == thread()) {
    work();
    return true;
  }
  struct TPending {
    bool done = false;
    bool ran = false;
  };
  auto pending = std::make_shared<TPending>();
  // The generation read under the lock tells both the posted closure and the waiter whether a stop
  // began after the call was posted.
  unsigned long long gen = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ > 0) return false;
    gen = generation_;
  }
  QMetaObject::invokeMethod(
      this,
      [this, pending, work, gen] {
        {
          std::lock_guard lock(mutex_);
          // A stop began after the call was posted: the caller no longer waits.
          if (stopping_ > 0 || generation_ != gen || pending->done) {
            pending->done = true;
            cv_.notify_all();
            return;
          }
        }
        work();
        std::lock_guard lock(mutex_);
        pending->ran = true;
        pending->done = true;
        cv_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return pending->done || stopping_ > 0 || generation_ != gen; });
  const bool ran = pending->ran;
  pending->done = true;  // a late delivery must not run work the caller gave up on
  return ran;
}

void TUiInvoker::BeginStop() {
  std::lock_guard lock(mutex_);
  ++stopping_;
  // Changing the generation wakes the waiters even if EndStop lowers stopping_ again before they
  // look.
  ++generation_;
  cv_.notify_all();
}

void TUiInvoker::EndStop() {
  std::lock_guard lock(mutex_);
  --stopping_;
}
