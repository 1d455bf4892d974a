#pragma once
// The chaser editor: choose one of the 64 chasers, see its used steps, add
// steps from the animation, text and beam source lists, delete and reorder
// steps and rename chasers. Steps and names change in the document directly;
// the chaser list's captions are the chasers' names.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "document/show_document.h"

namespace editors {

/// Kinds of steps and of the source lists (the step's art).
enum class TStepKind { Anim = 1, Text = 2, Beam = 3 };

/// One row of the step list.
struct TChaserStepRow {
  int step = 0;      ///< index of the step in the chaser, 0..99
  std::string time;  ///< "Time": the step's bpm
  std::string name;  ///< "Name": the name of the slot the step plays ("?" for none)
  std::string nr;    ///< "Nr": "A 5", "T 1", "B 64"; "?4 70" for a kind without a slot list
};

class TChaserEditor {
 public:
  static constexpr size_t kNameLength = 8;

  /// Fills the lists from the document and selects the first chaser.
  explicit TChaserEditor(document::TShowDocument& doc);

  // --- chaser list ---
  /// Caption of row i (0..63) of the chaser list.
  const std::string& ChaserCaption(int i) const;
  /// The in-place edit of a caption was accepted: the chaser's name, cut to 8 characters.
  void RenameChaser(int i, const std::string& name);
  /// Selection of the chaser list; -1 for none. Rebuilds the step list.
  void SelectChaser(int i);
  int SelectedChaser() const { return selected_; }

  // --- step list ---
  const std::vector<TChaserStepRow>& Rows() const { return rows_; }
  /// Selected rows of the step list (indices into Rows()).
  void SetStepSelection(std::vector<int> rows) { stepSelection_ = std::move(rows); }
  const std::vector<int>& StepSelection() const { return stepSelection_; }
  /// The delete button is enabled exactly when steps are selected.
  bool DeleteEnabled() const { return !stepSelection_.empty(); }
  /// Deletes the selected steps and closes the gaps.
  void DeleteSelected();
  /// Drag of row from_row onto row to_row (-1: the drop lies on no row).
  void MoveStep(int from_row, int to_row);
  /// The step times the player plays, in beats (a card stores one byte per
  /// step and plays 0 as 1).
  static constexpr int kMinStepBeats = 1;
  static constexpr int kMaxStepBeats = 255;
  /// The "Time" of the step shown in row (beats); false, changing nothing,
  /// for a row that is not there or beats outside kMinStepBeats..kMaxStepBeats.
  bool SetStepTime(int row, int beats);

  // --- source lists ---
  /// Slot names shown in a source list (as of the last RefreshChaserEditor).
  const std::string& SourceName(TStepKind kind, int i) const;
  /// The tab of the current source list.
  TStepKind CurrentSource() const { return current_; }
  /// A click on a source list or a change of the tab.
  void SetCurrentSource(TStepKind kind) { current_ = kind; }
  void SetSourceSelection(TStepKind kind, std::vector<int> rows);
  const std::vector<int>& SourceSelection(TStepKind kind) const { return sourceSelection_[Src(kind)]; }
  /// "<" is enabled exactly when the current source list has a selection.
  bool AddEnabled() const { return !SourceSelection(current_).empty(); }
  /// "<": the current list's selected slots, in slot order.
  void AddSelected() { AddFrom(current_); }
  /// Rows of a source list dropped onto the step list: its selected slots.
  void DropFromSource(TStepKind kind) { AddFrom(kind); }
  /// Double-click on a source list: its first selected slot.
  void DoubleClickSource(TStepKind kind);

  /// One step (slot 0..63) into the first unused step of the selected chaser.
  void AddChaserStep(int slot, TStepKind kind);

  /// Rewrites the source lists from the document and rebuilds the step list
  /// of the selected chaser (the captions are the document's names already).
  void RefreshChaserEditor();

  /// Pad labels and lights; called after every change of steps.
  std::function<void()> onRefreshPad;

 private:
  static size_t Src(TStepKind kind) { return static_cast<size_t>(kind) - 1; }
  void AddFrom(TStepKind kind);
  void Rebuild();
  /// The used steps (art not 0) in step order.
  std::vector<int> UsedSteps() const;
  /// Writes the given steps from step 0 on and makes the rest unused.
  void Rewrite(const std::vector<slots::TChaserStep>& used);
  void RefreshPad() {
    if (onRefreshPad) onRefreshPad();
  }

  document::TShowDocument& doc_;
  int selected_ = -1;
  std::vector<TChaserStepRow> rows_;
  std::vector<int> stepSelection_;
  TStepKind current_ = TStepKind::Anim;
  std::array<std::array<std::string, document::kSlotsPerKind>, 3> sourceNames_;
  std::array<std::vector<int>, 3> sourceSelection_;
};

}  // namespace editors
