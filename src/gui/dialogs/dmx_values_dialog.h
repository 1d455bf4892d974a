#pragma once
// The DMX values dialog: 16 channel values for every animation, text and beam
// slot, and the player's DMX addressing.

#include <QDialog>

#include "document/show_document.h"
#include "editors/dmx.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTabBar;
class TEditGrid;
class TGridTableModel;

/// Height shared by the DMX values and the position/size/effects dialogs.
inline constexpr int kSlotDialogHeight = 560;

/// Places a slot dialog with its top at the main window's top, centred horizontally on it.
void PlaceBelowMainTop(QDialog& dialog);

class TDmxValuesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TDmxValuesDialog(QWidget* parent = nullptr);

  /// Fills the text copy, the grid and the addressing from the document.
  void Open(const document::TShowDocument& doc);
  /// Stores the grid (OK or Cancel); on OK converts everything into the document.
  void Close(bool ok, document::TShowDocument& doc);
  /// Open, show modally, Close. True for OK.
  bool Run(document::TShowDocument& doc);

  editors::TDMXValsModel& Model() { return model_; }
  TEditGrid* Grid() const { return grid_; }
  TGridTableModel* GridModel() const { return gridModel_; }
  QTabBar* Tabs() const { return tabs_; }
  QSpinBox* SlaveStart() const { return slave_; }
  QSpinBox* MasterStart() const { return master_; }
  QSpinBox* Channels() const { return channels_; }
  QCheckBox* RefPos() const { return refpos_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  editors::TDMXValsModel model_;
  QTabBar* tabs_ = nullptr;
  TEditGrid* grid_ = nullptr;
  TGridTableModel* gridModel_ = nullptr;
  QLabel* rangeHint_ = nullptr;
  QSpinBox *slave_ = nullptr, *master_ = nullptr, *channels_ = nullptr;
  QCheckBox* refpos_ = nullptr;
  bool filling_ = false;
};
