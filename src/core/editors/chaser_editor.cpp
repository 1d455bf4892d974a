/*
 * Edits the steps of one selected chaser directly in the show document, and keeps a display list
 * of its used steps plus cached slot names for the animation, text and beam source lists. Each
 * change of steps first collects the used steps in step order with UsedSteps. It then writes a new
 * order back from step 0 with Rewrite, so the chaser has no gaps. Rebuild then regenerates the
 * rows and clears the step selection. RefreshPad is called last. A row index is a position among
 * used steps, not a step index, and every method that takes a row relies on UsedSteps and Rebuild
 * listing steps in the same order.
 */
#include "editors/chaser_editor.h"

#include <algorithm>
#include <utility>

namespace editors {

namespace {
const std::string kEmpty;
// kSlots bounds both the chaser index and the slot index of each kind.
constexpr int kSteps = slots::TChaser::kSteps;
constexpr int kSlots = document::kSlotsPerKind;
}  // namespace

// The source names must be filled before the first Rebuild. During this call selected_ is still
// -1, so RefreshChaserEditor only refills names, and SelectChaser(0) then builds the rows.
TChaserEditor::TChaserEditor(document::TShowDocument& doc) : doc_(doc) {
  RefreshChaserEditor();
  SelectChaser(0);
}

const std::string& TChaserEditor::ChaserCaption(int i) const {
  // The caption is the document's own name string, so a rename shows without refreshing the list.
  return i >= 0 && i < kSlots ? doc_.Chaser(i).name : kEmpty;
}

void TChaserEditor::RenameChaser(int i, const std::string& name) {
  if (i < 0 || i >= kSlots) return;
  std::string& kept = doc_.Chaser(i).name;
  // The comparison uses the cut name: renaming "Chaser12" to "Chaser123" stores "Chaser12" again,
  // so the document is not touched. The cut counts bytes.
  if (kept == name.substr(0, kNameLength)) return;
  kept = name.substr(0, kNameLength);
  doc_.Touch();
}

void TChaserEditor::SelectChaser(int i) {
  // Any index outside 0..kSlots-1, including -1, deselects; Rebuild then leaves the row list and
  // selection empty.
  selected_ = i >= 0 && i < kSlots ? i : -1;
  Rebuild();
}

void TChaserEditor::Rebuild() {
  rows_.clear();
  stepSelection_.clear();
  if (selected_ < 0) return;
  const slots::TChaser& c = doc_.Chaser(selected_);
  for (int s = 0; s < kSteps; ++s) {
    const slots::TChaserStep* step = c.Step(s);
    // Null and unused (kind 0) steps get no row. For example, used steps 0 and 5 become rows 0 and
    // 1 with step 0 and step 5.
    if (!step || step->kind == 0) continue;
    TChaserStepRow row;
    row.step = s;
    row.time = std::to_string(step->beats);
    const bool known_kind = step->kind >= 1 && step->kind <= 3;
    // Steps of an unknown kind or slot come from sessions or cards; they are
    // shown as they are and never changed by showing them.
    if (known_kind && step->slot < kSlots) {
      const int n = step->slot;
      row.name = step->kind == 1   ? doc_.Anim(n).name
                 : step->kind == 2 ? doc_.Text(n).name
                                   : doc_.Beam(n).name;
    } else {
      row.name = "?";
    }
    // Kind 1..3 picks 'A', 'T' or 'B' from the literal. Kind 1 slot 4 shows "A 5"; an unknown kind
    // 4 with slot 69 shows "?4 70".
    const std::string prefix =
        known_kind ? std::string(1, "ATB"[step->kind - 1]) : "?" + std::to_string(step->kind);
    row.nr = prefix + " " + std::to_string(step->slot + 1);
    rows_.push_back(std::move(row));
  }
}

// Same filter and order as Rebuild, so entry i is the step shown in row i.
std::vector<int> TChaserEditor::UsedSteps() const {
  std::vector<int> used;
  if (selected_ < 0) return used;
  const slots::TChaser& c = doc_.Chaser(selected_);
  for (int s = 0; s < kSteps; ++s)
    if (c.Step(s)->kind != 0) used.push_back(s);
  return used;
}

// Callers check selected_ >= 0 first. Steps past used.size() only lose their kind; slot and beats
// stay in memory.
void TChaserEditor::Rewrite(const std::vector<slots::TChaserStep>& used) {
  slots::TChaser& c = doc_.Chaser(selected_);
  for (int s = 0; s < kSteps; ++s) {
    if (static_cast<size_t>(s) < used.size())
      c.Step(s)->Assign(used[static_cast<size_t>(s)]);
    else
      c.Step(s)->kind = 0;
  }
}

// The selection holds row indices. With used steps {0, 3, 7} and rows {1} selected, steps 0 and 7
// are kept and rewritten to steps 0 and 1, and steps 2 and up become unused. Rebuild clears the
// stale selection.
void TChaserEditor::DeleteSelected() {
  if (selected_ < 0 || stepSelection_.empty()) return;
  const std::vector<int> used = UsedSteps();
  std::vector<slots::TChaserStep> keep;
  for (size_t row = 0; row < used.size(); ++row) {
    const bool selected = std::find(stepSelection_.begin(), stepSelection_.end(), static_cast<int>(row)) !=
                          stepSelection_.end();
    if (!selected) keep.push_back(*doc_.Chaser(selected_).Step(used[row]));
  }
  Rewrite(keep);
  Rebuild();
  RefreshPad();
}

void TChaserEditor::MoveStep(int from_row, int to_row) {
  if (selected_ < 0) return;
  const std::vector<int> used = UsedSteps();
  const int n = static_cast<int>(used.size());
  // A drop onto no row (-1) or past the last row changes nothing.
  if (from_row < 0 || from_row >= n || to_row < 0 || to_row >= n) return;
  std::vector<slots::TChaserStep> order;
  order.reserve(used.size());
  for (int s : used) order.push_back(*doc_.Chaser(selected_).Step(s));
  const slots::TChaserStep moved = order[static_cast<size_t>(from_row)];
  // Erase then insert at to_row puts the step at that row afterwards. For A, B, C, moving row 0 to
  // row 2 gives B, C, A.
  order.erase(order.begin() + from_row);
  order.insert(order.begin() + to_row, moved);
  Rewrite(order);
  Rebuild();
  RefreshPad();
}

bool TChaserEditor::SetStepTime(int row, int beats) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || beats < kMinStepBeats || beats > kMaxStepBeats)
    return false;
  const TChaserStepRow& shown = rows_[static_cast<size_t>(row)];
  // The row's stored step index locates the step. Only that row's text is updated; the row list is
  // not rebuilt.
  slots::TChaserStep* step = doc_.Chaser(selected_).Step(shown.step);
  if (!step) return false;
  step->beats = static_cast<uint8_t>(beats);
  rows_[static_cast<size_t>(row)].time = std::to_string(beats);
  return true;
}

// Reads the cached copy, so a name changed in the document shows here only after
// RefreshChaserEditor.
const std::string& TChaserEditor::SourceName(TStepKind kind, int i) const {
  if (i < 0 || i >= kSlots) return kEmpty;
  return sourceNames_[Src(kind)][static_cast<size_t>(i)];
}

void TChaserEditor::SetSourceSelection(TStepKind kind, std::vector<int> rows) {
  // The rows are sorted, deduplicated and filtered to valid slots. For example, {5, 2, 5, 99}
  // becomes {2, 5}, which gives AddFrom its slot order.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [](int r) { return r < 0 || r >= kSlots; });
  sourceSelection_[Src(kind)] = std::move(rows);
}

void TChaserEditor::AddFrom(TStepKind kind) {
  // Copy first: each step rebuilds the list, which must not disturb the walk.
  const std::vector<int> rows = SourceSelection(kind);
  // Each slot takes the next free step. Once the chaser is full, the remaining slots are silently
  // dropped.
  for (int slot : rows) AddChaserStep(slot, kind);
}

void TChaserEditor::DoubleClickSource(TStepKind kind) {
  const std::vector<int>& rows = SourceSelection(kind);
  // The selection is sorted, so front() is the lowest selected slot.
  if (!rows.empty()) AddChaserStep(rows.front(), kind);
}

void TChaserEditor::AddChaserStep(int slot, TStepKind kind) {
  if (slot < 0 || slot >= kSlots || selected_ < 0) return;
  slots::TChaser& c = doc_.Chaser(selected_);
  // A freshly compacted chaser gets the step right after the last used one. When every step is
  // used, nothing changes and the pad is not refreshed.
  for (int s = 0; s < kSteps; ++s) {
    slots::TChaserStep* step = c.Step(s);
    if (step->kind != 0) continue;
    step->kind = static_cast<uint8_t>(kind);
    step->slot = static_cast<uint8_t>(slot);
    step->beats = 0;
    // Reselecting rebuilds the rows, so the new step shows and the step selection is cleared.
    SelectChaser(selected_);
    RefreshPad();
    return;
  }
}

void TChaserEditor::RefreshChaserEditor() {
  for (int i = 0; i < kSlots; ++i) {
    sourceNames_[Src(TStepKind::Anim)][static_cast<size_t>(i)] = doc_.Anim(i).name;
    sourceNames_[Src(TStepKind::Text)][static_cast<size_t>(i)] = doc_.Text(i).name;
    sourceNames_[Src(TStepKind::Beam)][static_cast<size_t>(i)] = doc_.Beam(i).name;
  }
  // Rows show slot names too, so they are rebuilt along with the lists.
  if (selected_ >= 0) SelectChaser(selected_);
}

}  // namespace editors
