/*
 * Keeps a deque of frame-free show snapshots and an index to the current one. Record appends after
 * the current state and drops the redo tail; Undo and Redo only move the index. After MarkSaved at
 * most one state carries the saved flag, so AtSaved tells whether the show is at the last save.
 */
#include "app/show_history.h"

namespace app {

namespace {
// A static empty name, so the action getters can return a reference when there is no step.
const std::string kNone;
}  // namespace

TShowState TShowHistory::Snapshot(const document::TShowDocument& doc) {
  TShowState state;
  state.doc = std::make_unique<document::TShowDocument>();
  state.doc->CopyShowFrom(doc);
  return state;
}

void TShowHistory::Reset(const document::TShowDocument& doc) {
  states_.clear();
  states_.push_back(Snapshot(doc));
  states_.back().saved = true;
  current_ = 0;
}

void TShowHistory::Record(std::string action, const document::TShowDocument& doc) {
  if (states_.empty()) {
    // Nothing to go back to yet: the show before this action is unknown.
    Reset(doc);
    // Counted as unsaved, because this state already follows an action.
    states_.back().saved = false;
    return;
  }
  // Drops the states after the current one: with states 0..5 and current 3, states 4 and 5 go.
  states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, states_.end());
  states_.push_back(Snapshot(doc));
  states_.back().action = std::move(action);
  current_ = states_.size() - 1;
  // With depth 100, at most 101 states stay (the oldest kept state plus 100 actions); current_
  // shifts down with each state dropped.
  while (states_.size() > depth_ + 1) {
    states_.pop_front();
    --current_;
  }
}

const std::string& TShowHistory::UndoAction() const { return CanUndo() ? states_[current_].action : kNone; }

const std::string& TShowHistory::RedoAction() const {
  return CanRedo() ? states_[current_ + 1].action : kNone;
}

const TShowState* TShowHistory::Undo() {
  if (!CanUndo()) return nullptr;
  return &states_[--current_];
}

const TShowState* TShowHistory::Redo() {
  if (!CanRedo()) return nullptr;
  return &states_[++current_];
}

void TShowHistory::MarkSaved() {
  // Clearing every flag first leaves at most one state marked as saved.
  for (TShowState& s : states_) s.saved = false;
  if (!states_.empty()) states_[current_].saved = true;
}

}  // namespace app
