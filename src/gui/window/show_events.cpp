/*
 * Turns finished core transactions and document changes into Qt signals for the window's parts. It
 * caches the modified and busy flags so that modifiedChanged and busyChanged fire only when a
 * value really flips.
 */
#include "window/show_events.h"

#include "app/xsp_core.h"

TShowEvents::TShowEvents(app::TXspCore& core, QObject* parent)
    : QObject(parent), core_(core), modified_(core.Modified()) {}

// The commit happens before showChanged, so listeners already see the kept undo step.
void TShowEvents::Done(app::TShowAction& action) {
  action.Commit();
  Q_EMIT showChanged(QString::fromStdString(action.Name()));
  NoteModified();
}

void TShowEvents::Failed(app::TShowAction& action) {
  if (action.Abandon()) Q_EMIT stateRestored();
  NoteModified();
}

void TShowEvents::Edited() {
  Q_EMIT showEdited();
  NoteModified();
}

void TShowEvents::SlotsChanged() { Q_EMIT slotsChanged(); }

void TShowEvents::Replaced() {
  Q_EMIT showReplaced();
  NoteModified();
}

void TShowEvents::Restored() {
  Q_EMIT stateRestored();
  NoteModified();
}

void TShowEvents::Hint(const QString& text) { Q_EMIT hintRequested(text); }

// modified_ starts from the core's flag, so the first call signals only a real change.
void TShowEvents::NoteModified() {
  const bool modified = core_.Modified();
  if (modified == modified_) return;
  modified_ = modified;
  Q_EMIT modifiedChanged(modified);
}

void TShowEvents::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}
