#pragma once
// The show's events as the window's parts hear them. Whoever changes the show
// says so here, once; the views, the title and the Edit menu follow through
// the signals.

#include <QObject>
#include <QString>

namespace app {
class TXspCore;
}

class TShowEvents : public QObject {
  Q_OBJECT
 public:
  TShowEvents(app::TXspCore& core, QObject* parent);

  /// After an action changed the show: the state it left is kept for undo
  /// under its name ("drop of tron1.ild"), then showChanged.
  void Changed(const QString& action);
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
