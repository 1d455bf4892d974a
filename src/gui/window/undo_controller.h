#pragma once
// The Edit menu: undo and redo of every change of the show, named after the
// action they would take back or do again.

#include <QObject>

class QAction;
class QMenu;
class TShowEvents;
namespace app {
class TXspCore;
}

class TUndoController : public QObject {
  Q_OBJECT
 public:
  TUndoController(app::TXspCore& core, TShowEvents& events, QObject* parent);

  /// "&Undo" and "&Redo".
  void AddEditItems(QMenu* edit);

 private:
  void onUndo();
  void onRedo();
  /// Undo and redo show the actions they would take back or do again.
  void UpdateActions();

  app::TXspCore& core_;
  TShowEvents& events_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
};
