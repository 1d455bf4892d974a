#pragma once
// How the preview thread gets a frame drawn on the user-interface thread.

#include <functional>

namespace preview {

/// Given by the host. runSync runs the work on the user-interface thread and returns when it
/// has run (true) or was skipped (false). When it is empty, the preview thread draws itself
/// (fine for a canvas that no other thread touches, as in tests and the command line).
///
/// A blocking call into the user-interface thread dead-locks when that thread is itself
/// waiting for the preview thread to end. So the player calls beginStop (on the
/// user-interface thread) before it waits for a preview thread and endStop after; between
/// the two, runSync must return at once without running its work, including a call that is
/// already waiting.
struct TUiThreadCalls {
  std::function<bool(const std::function<void()>& work)> runSync;
  std::function<void()> beginStop;
  std::function<void()> endStop;
};

}  // namespace preview
