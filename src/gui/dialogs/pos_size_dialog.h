#pragma once
// The position, size and effects dialog: size, position and three effects of
// every animation and text slot, and six player-wide values.

#include <QDialog>

#include "document/show_document.h"
#include "editors/possize.h"

class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class TEditGrid;
class TGridTableModel;

class TPosSizeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TPosSizeDialog(QWidget* parent = nullptr);

  /// Fills both grids and the global fields from the document; the tab stays.
  void Fill(const document::TShowDocument& doc);
  /// OK: everything back into the document with its limits.
  void Commit(document::TShowDocument& doc);
  /// Fill, show modally, commit on OK. True for OK.
  bool Run(document::TShowDocument& doc);

  editors::TPosSizeModel& Model() { return model_; }
  TEditGrid* Grid(editors::TPosSizeModel::Tab tab) const { return grids_[tab]; }
  TGridTableModel* GridModel(editors::TPosSizeModel::Tab tab) const { return models_[tab]; }
  QTabBar* Tabs() const { return tabs_; }
  QLabel* Hint() const { return hint_; }
  /// The effects offered on a double-click of an effect cell; the one
  /// triggered goes into the selected cells.
  QMenu* EffectMenu() const { return effectMenu_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void DoubleClick(editors::TGridRect selection, QPoint global);
  void EffectChosen(QAction* chosen);

  editors::TPosSizeModel model_;
  QTabBar* tabs_ = nullptr;
  QLabel* hint_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::array<TEditGrid*, 2> grids_{};
  std::array<TGridTableModel*, 2> models_{};
  QMenu* effectMenu_ = nullptr;
  editors::TPosSizeModel::Tab effectTab_ = editors::TPosSizeModel::AnimsTab;
  QLineEdit *sizeX_ = nullptr, *sizeY_ = nullptr, *posX_ = nullptr, *posY_ = nullptr, *pps_ = nullptr;
  QSpinBox* blankshift_ = nullptr;
};
