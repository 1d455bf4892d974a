#include "app/show_action.h"

#include <utility>

#include "app/show_history.h"
#include "app/xsp_core.h"

namespace app {

TShowAction::TShowAction(TXspCore& core, std::string name)
    : core_(&core),
      name_(std::move(name)),
      level_(0),
      start_(std::make_unique<TShowState>(TShowHistory::Snapshot(core.Document()))),
      startRevision_(core.Revision()) {
  level_ = ++core.openActions_;
}

TShowAction::~TShowAction() {
  try {
    Abandon();
  } catch (...) {
    // Putting the show back needs memory; without it the show stays as the
    // action left it and the next action keeps it.
    core_ = nullptr;
  }
}

bool TShowAction::Leave() {
  if (!core_) return false;
  // Actions end in the order opposite to their beginning; one ended out of
  // order ends those begun inside it as well.
  if (core_->openActions_ >= level_) core_->openActions_ = level_ - 1;
  return true;
}

bool TShowAction::Commit() {
  if (!Leave()) return false;
  TXspCore& core = *core_;
  core_ = nullptr;
  start_.reset();
  return level_ == 1 && core.RecordAction(name_);
}

bool TShowAction::Abandon() {
  if (!Leave()) return false;
  TXspCore& core = *core_;
  const bool put_back = core.PutBack(*start_, startRevision_);
  core_ = nullptr;
  start_.reset();
  return put_back;
}

}  // namespace app
