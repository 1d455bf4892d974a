#pragma once
// The show's events as the window's parts hear them. A user action on the
// show is a core transaction (app::TShowAction, begun with
// TXspCore::BeginAction) that ends here, once: Done keeps it for undo and
// announces it, Failed puts the show back. The views, the title and the Edit
// menu follow through the signals.

#include <QObject>
#include <QString>

namespace app {
class TXspCore;
class TShowAction;
}  // namespace app

class TShowEvents : public QObject {
  Q_OBJECT
 public:
  TShowEvents(app::TXspCore& core, QObject* parent);

  /// A user action succeeded: it commits (what it changed is kept for undo
  /// under its name, "drop of tron1.ild"), then showChanged.
  void Done(app::TShowAction& action);
  /// A user action failed: the show goes back to what it was when the action
  /// began; when something had to be put back the views show the show again
  /// (stateRestored).
  void Failed(app::TShowAction& action);
  /// The show changed while an edit is still under way (typing in a cell):
  /// the pad shows it; the edit is kept for undo when it ends.
  void Edited();
  /// The show's slots changed beyond their captions (a row moved, chaser
  /// steps): the pad works its keys out again.
  void SlotsChanged();
  /// The document was rewritten as a whole (new, load, card read, import):
  /// every view shows it again from the start.
  void Replaced();
  /// Undo or redo brought back a kept state.
  void Restored();
  /// A line for the hint line below the pad.
  void Hint(const QString& text);
  /// Whether the show differs from what was saved may have changed.
  void NoteModified();

  /// A card transfer runs: it lets events through, and commands wait.
  bool Busy() const { return busy_; }
  void SetBusy(bool busy);

 Q_SIGNALS:
  void showChanged(const QString& action);
  void showEdited();
  void slotsChanged();
  void showReplaced();
  void stateRestored();
  void modifiedChanged(bool modified);
  void hintRequested(const QString& text);
  void busyChanged(bool busy);

 private:
  app::TXspCore& core_;
  bool modified_ = false;
  bool busy_ = false;
};
