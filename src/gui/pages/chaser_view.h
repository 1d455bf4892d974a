#pragma once
// The chaser editor page: the 64 chasers, the steps of the selected one, and
// the animation, text and beam lists the steps are picked from.

#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <functional>

#include "editors/chaser_editor.h"

class QTabBar;
class QToolButton;
class TShowEvents;
namespace app {
class TXspCore;
}

/// A report-style list of the chaser page. Its drags carry which list they
/// come from (and, for the step list, the row dragged), so the step list can
/// tell its own rows from slots of a source list.
class TChaserTree : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr char kMimeType[] = "application/x-xsp-chaser-rows";
  /// origin: "A", "T", "B" for the source lists, "S" for the step list.
  TChaserTree(const QString& origin, QWidget* parent = nullptr);

  /// The selected rows, top to bottom.
  std::vector<int> SelectedRows() const;
  /// The drag payload of this list as it would start now.
  QMimeData* DragData() const;

  /// The list takes drops of the chaser page's rows (rowsDropped).
  void SetTakesRows(bool on) { takesRows_ = on; }

 Q_SIGNALS:
  /// A mouse press on the list.
  void listPressed();
  /// Rows of a chaser page list dropped here, with the row under the pointer (-1 for none).
  void rowsDropped(const QMimeData* mime, int row);

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QString origin_;
  bool takesRows_ = false;
};

class TChaserView : public QWidget {
  Q_OBJECT
 public:
  /// Each change of a chaser is a user action on core's show, ended through events.
  TChaserView(editors::TChaserEditor& editor, app::TXspCore& core, TShowEvents& events,
              QWidget* parent = nullptr);

  /// RefreshChaserEditor: captions, source lists and steps from the document.
  void RefreshChaserEditor();

  TChaserTree* ChaserList() const { return chaserList_; }
  TChaserTree* ChaserDataList() const { return dataList_; }
  TChaserTree* Source(editors::TStepKind kind) const { return sources_[static_cast<size_t>(kind) - 1]; }
  QTabBar* SelectTab() const { return tab_; }
  QToolButton* AddButton() const { return use_; }
  QToolButton* DeleteButton() const { return del_; }

  /// The lists again as the document and the grid text hold them, chaser
  /// names from the grid text (after an undo or redo).
  void ShowRestoredState();

 Q_SIGNALS:
  /// An edit the chaser did not take, with the reason to show.
  void refused(const QString& why);

 private:
  void FillCaptions();
  void FillSources();
  void FillSteps();
  void SetCurrentSource(editors::TStepKind kind, bool focus);
  void UpdateButtons();
  void Drop(const QMimeData* mime, int row);
  // Runs change as the user action name: one undo step however many steps it
  // changes; the pad follows when it changed any (the editor said so, or
  // change returned true).
  void Edit(const char* name, const std::function<bool()>& change);

  editors::TChaserEditor& editor_;
  app::TXspCore& core_;
  TShowEvents& events_;
  TChaserTree* chaserList_ = nullptr;
  TChaserTree* dataList_ = nullptr;
  std::array<TChaserTree*, 3> sources_{};
  QTabBar* tab_ = nullptr;
  QToolButton* use_ = nullptr;
  QToolButton* del_ = nullptr;
  bool filling_ = false;
};
