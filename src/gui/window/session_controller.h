#pragma once
// The session commands of the File menu: load, the recent sessions, save,
// save as and "New session"; the question before a show with unsaved changes
// is set aside, and the window's title.

#include <QObject>
#include <QString>

#include "window/qt_host.h"

class QAction;
class QMenu;
class QWidget;
class TShowEvents;
namespace app {
class TXspCore;
}

class TSessionController : public QObject {
  Q_OBJECT
 public:
  /// window carries the title and parents the dialogs.
  TSessionController(app::TXspCore& core, TShowEvents& events, qthost::TMessageBoxes& messages,
                     QWidget& window);

  /// "&Load session", "&Recent sessions", "Sa&ve", "&Save session" and "&New session", in that order.
  void AddFileItems(QMenu* file);

  /// Loads a session file as "&Load session" does after its question and
  /// its file dialog. A load that fails leaves the show as it was.
  void LoadFile(const QString& file);
  /// A session file dropped onto the window: the question, then the load.
  void OpenDroppedFile(const QString& file);

  /// Before the show is replaced or the window closes: when the show differs
  /// from what was last saved or loaded, asks "Save changes to <name>?" with
  /// Save, Discard and Cancel. Whether the caller may go on (nothing to lose,
  /// saved, or discarded); Cancel, or a save that did not happen, gives false.
  bool AskToSaveChanges();
  /// The name the show goes by: its session file's name, or "Untitled".
  QString ShowName() const;
  /// The title: the program's caption, the show's name and "*" while modified.
  void UpdateTitle();

 private:
  void onLoad();
  void onSave();
  void onSaveAs();
  void onNew();
  bool SaveTo(const QString& file);
  /// The "Recent sessions" submenu shows the options' recent list again.
  void RebuildRecentMenu();
  /// A session file was loaded or saved: first in the recent list.
  void Remember(const QString& file);
  /// A recent session chosen: loads it after the question; a file that is
  /// gone is taken off the list with a message.
  void OpenRecent(const QString& file);

  app::TXspCore& core_;
  TShowEvents& events_;
  qthost::TMessageBoxes& messages_;
  QWidget& window_;
  QAction* load_ = nullptr;
  QMenu* recent_ = nullptr;
  QAction* save_ = nullptr;
  QAction* saveAs_ = nullptr;
  QAction* new_ = nullptr;
};
