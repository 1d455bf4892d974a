/*
 * Switches a grid between selection and editing: a mouse press selects, while a near-still release
 * or any key other than a control key or a copy or paste shortcut starts editing.
 */
#include "editors/grid_edit_mode.h"

#include <cstdlib>

namespace editors {

void TGridEditMode::MousePress(int x, int y) {
  editing_ = false;
  pressX_ = x;
  pressY_ = y;
}

bool TGridEditMode::MouseRelease(int x, int y) {
  // Press at (10, 10), release at (12, 8): both offsets are at most 2, so this is a click.
  if (std::abs(x - pressX_) <= kClickSlop && std::abs(y - pressY_) <= kClickSlop) editing_ = true;
  return editing_;
}

TGridKeyAction TGridEditMode::KeyPress(TGridKey key, bool ctrl, bool shift, bool alt) {
  if (key == TGridKey::Control) return TGridKeyAction::None;
  const bool ctrl_only = ctrl && !shift && !alt;
  const bool shift_only = shift && !ctrl && !alt;
  if (ctrl_only && (key == TGridKey::C || key == TGridKey::Insert)) return TGridKeyAction::Copy;
  if ((ctrl_only && key == TGridKey::V) || (shift_only && key == TGridKey::Insert))
    return TGridKeyAction::Paste;
  editing_ = true;
  return TGridKeyAction::StartEdit;
}

}  // namespace editors
