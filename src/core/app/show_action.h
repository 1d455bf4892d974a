#pragma once
// One user action on the show as a transaction (TXspCore::BeginAction). The
// action keeps the show as it was when it began; Commit keeps what the action
// left as one undo step under the action's name, and an action that ends
// without Commit (a failure, an early return, an exception) puts the show back
// as it was. Whether the show changed is seen by comparing it with the state
// kept last, so no edit has to say that it changed anything.
//
//   app::TShowAction action = core.BeginAction("Clear anim");
//   ... change the document ...
//   action.Commit();
//
// Actions nest: an action begun while another is open joins it. Its Commit
// keeps nothing of its own (the outermost action keeps one step for all) and
// its end without Commit puts back only what it changed itself.

#include <cstdint>
#include <memory>
#include <string>

namespace app {

class TXspCore;
struct TShowState;

class [[nodiscard]] TShowAction {
 public:
  TShowAction(const TShowAction&) = delete;
  TShowAction& operator=(const TShowAction&) = delete;
  TShowAction(TShowAction&&) = delete;
  TShowAction& operator=(TShowAction&&) = delete;
  /// Abandon() unless the action was committed or abandoned already.
  ~TShowAction();

  /// The action succeeded. The outermost action keeps the show for undo under
  /// its name when it differs from the state kept last; true when it did. A
  /// nested action keeps nothing and gives false. Only the first call counts.
  bool Commit();
  /// The action failed: the show goes back to what it was when the action
  /// began (the preview stopped first, frames read again from their files
  /// where a slot's file changed, the font built again where it changed);
  /// nothing is kept for undo. True when something had to be put back. Only
  /// the first call counts.
  bool Abandon();

  const std::string& Name() const { return name_; }
  /// Neither committed nor abandoned yet.
  bool Open() const { return core_ != nullptr; }
  /// Whether the action is the outermost one, whose Commit keeps the undo step.
  bool Outermost() const { return level_ == 1; }

 private:
  friend class TXspCore;
  TShowAction(TXspCore& core, std::string name);
  // Leaves the core's stack of open actions; false when the action was ended before.
  bool Leave();

  TXspCore* core_;
  std::string name_;
  int level_;
  std::unique_ptr<TShowState> start_;  // the show when the action began
  uint64_t startRevision_;
};

}  // namespace app
