#pragma once
// The two modes of every editor grid: selection (dragging or Shift+arrows
// select a block) and editing (the current cell opens a text editor), and the
// mouse and key rules that switch between them.

namespace editors {

/// What a key press on a grid amounts to, by the key's class.
enum class TGridKey {
  Control,  ///< a key with a virtual-key code below 32: Shift, Ctrl, Enter, Escape, Tab, Backspace ...
  Insert,
  C,
  V,
  Other,  ///< every other key, the arrow keys included
};

/// What the grid must do for a key press.
enum class TGridKeyAction {
  None,       ///< leave the key to the grid
  Copy,       ///< run the copy buffer's Copy
  Paste,      ///< run the copy buffer's Paste
  StartEdit,  ///< editing mode: typing edits the current cell
};

class TGridEditMode {
 public:
  /// How far (in pixels, both directions) a release may lie from the press and still count as a click.
  static constexpr int kClickSlop = 2;

  bool Editing() const { return editing_; }

  /// Mouse button pressed: selection mode; the position is remembered.
  void MousePress(int x, int y);
  /// Mouse button released: true (editing mode, open the editor on the
  /// current cell) when the pointer moved at most 2 pixels in both directions.
  bool MouseRelease(int x, int y);
  /// The current cell changed (mouse or keyboard): selection mode.
  void CellChanged() { editing_ = false; }
  /// Selection mode without a cell change (a paste does this).
  void EnterSelection() { editing_ = false; }
  /// A key pressed while the grid has the focus. Ctrl+C or Ctrl+Insert with
  /// Ctrl alone held copies; Ctrl+V with Ctrl alone, or Shift+Insert with Shift
  /// alone, pastes; control keys are left to the grid; any other key starts
  /// editing.
  TGridKeyAction KeyPress(TGridKey key, bool ctrl, bool shift, bool alt);

 private:
  bool editing_ = false;
  int pressX_ = 0, pressY_ = 0;
};

}  // namespace editors
