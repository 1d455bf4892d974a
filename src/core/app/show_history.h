#pragma once
// The show's states between the user's actions, for undo and redo. Each state
// is the document without frames: it is small, and the frames come back from
// their files when a state is restored. The slot grids show the document, so
// a restored state brings their cells back with it.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "document/show_document.h"

namespace app {

/// One state of the show and the action that led to it.
struct TShowState {
  std::unique_ptr<document::TShowDocument> doc;  ///< everything a session holds; no frames
  std::string action;  ///< "drop of tron1.ild"; empty for the state history starts from
  bool saved = false;  ///< what the last save, load or "New session" left
};

class TShowHistory {
 public:
  /// How many actions can be undone at least.
  static constexpr size_t kDepth = 100;
  explicit TShowHistory(size_t depth = kDepth) : depth_(depth) {}

  /// Forgets every action: the show as it is now is the only state, counted as saved.
  void Reset(const document::TShowDocument& doc);
  /// An action changed the show to doc: a new state after the
  /// current one; the states that Redo would have reached are dropped, and the
  /// oldest goes once more than depth actions are kept.
  void Record(std::string action, const document::TShowDocument& doc);

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  /// The action Undo takes back, the one Redo does again; empty when there is none.
  const std::string& UndoAction() const;
  const std::string& RedoAction() const;
  /// One step back or forward: the state to restore, or nullptr when there is none.
  const TShowState* Undo();
  const TShowState* Redo();

  /// The state the show was in after the last action kept (or the one Undo
  /// and Redo brought back); nullptr before the first Reset.
  const TShowState* Current() const { return states_.empty() ? nullptr : &states_[current_]; }
  /// A copy of doc as a state (no action, not saved).
  static TShowState Snapshot(const document::TShowDocument& doc);

  /// The current state is what was saved (the only one so counted).
  void MarkSaved();
  /// Whether the current state is the saved one.
  bool AtSaved() const { return !states_.empty() && states_[current_].saved; }
  /// How many actions Undo can take back.
  size_t UndoSteps() const { return current_; }

 private:
  size_t depth_;
  std::deque<TShowState> states_;
  size_t current_ = 0;
};

}  // namespace app
