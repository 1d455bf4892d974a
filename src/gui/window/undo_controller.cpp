/*
 * Owns the window's Undo and Redo actions and runs them against the core's history unless the show
 * is busy. Whenever one of the show events fires, it relabels and enables them from that history.
 */
#include "window/undo_controller.h"

#include <QAction>
#include <QMenu>

#include "app/xsp_core.h"
#include "window/show_events.h"

TUndoController::TUndoController(app::TXspCore& core, TShowEvents& events, QObject* parent)
    : QObject(parent), core_(core), events_(events) {
  setObjectName("UndoController");
  undo_ = new QAction("&Undo", this);
  undo_->setObjectName("Undo1");
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo_->setShortcutContext(Qt::WindowShortcut);
  connect(undo_, &QAction::triggered, this, &TUndoController::onUndo);
  redo_ = new QAction("&Redo", this);
  redo_->setObjectName("Redo1");
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redo_->setShortcutContext(Qt::WindowShortcut);
  connect(redo_, &QAction::triggered, this, &TUndoController::onRedo);
  // Sets the labels and enabled states once, so the menu is right before any show event fires.
  UpdateActions();
  // Every event that can add a state to the history or take one back.
  connect(&events_, &TShowEvents::showChanged, this, &TUndoController::UpdateActions);
  connect(&events_, &TShowEvents::showReplaced, this, &TUndoController::UpdateActions);
  connect(&events_, &TShowEvents::stateRestored, this, &TUndoController::UpdateActions);
  connect(&events_, &TShowEvents::modifiedChanged, this, &TUndoController::UpdateActions);
}

void TUndoController::AddEditItems(QMenu* edit) {
  edit->addAction(undo_);
  edit->addAction(redo_);
}

void TUndoController::onUndo() {
  // Nothing happens while the show is busy or when the history has no step to take; only a step
  // that was really taken is reported as a restored state.
  if (events_.Busy() || !core_.Undo()) return;
  events_.Restored();
}

void TUndoController::onRedo() {
  if (events_.Busy() || !core_.Redo()) return;
  events_.Restored();
}

void TUndoController::UpdateActions() {
  const app::TShowHistory& history = core_.History();
  // The names are labels of the window's own making (UTF-8); a "&" in a file name is no mnemonic.
  auto label = [](const char* verb, const std::string& action) {
    // Example: the verb "&Redo" and the action "A & B" give "&Redo A && B", shown as "Redo A & B"
    // with R as the only mnemonic; an empty action leaves the bare verb.
    return action.empty() ? QString(verb)
                          : QString(verb) + " " + QString::fromStdString(action).replace("&", "&&");
  };
  undo_->setText(label("&Undo", history.UndoAction()));
  undo_->setEnabled(history.CanUndo());
  redo_->setText(label("&Redo", history.RedoAction()));
  redo_->setEnabled(history.CanRedo());
}
