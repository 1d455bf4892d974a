/*
 * Builds the modal DMX values dialog and keeps it in step with editors::TDMXValsModel. A tab bar
 * picks animations, texts or beams, an editable grid shows the chosen tab's slot values, a label
 * shows refused input, and spin boxes plus a tick box hold the player's DMX addressing. Run calls
 * Open, which loads the model and copies its addressing into the controls, then exec, then Close,
 * which copies the controls back and hands the OK or Cancel result to the model. The filling_ flag
 * keeps Open's tab preselection from being handled as a user's tab switch.
 */
#include "dialogs/dmx_values_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "document/player_settings.h"
#include "pages/slot_grids_view.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

// Centres on the parent's top-level window, not on the parent itself; without a parent the dialog
// keeps its position. Example: main frame at x 100 and 1000 wide, dialog frame 700 wide, gives x =
// 100 + (1000 - 700) / 2 = 250.
void PlaceBelowMainTop(QDialog& dialog) {
  QWidget* parent = dialog.parentWidget();
  if (!parent) return;
  const QRect main = parent->window()->frameGeometry();
  dialog.move(main.left() + (main.width() - dialog.frameGeometry().width()) / 2, main.top());
}

TDmxValuesDialog::TDmxValuesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("DMXValsForm");
  setWindowTitle("  DMX Settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("TabControl1");
  fieldhelp::Explain(tabs_, "dmx.TabControl1");
  for (const char* t : {"Anims", "Texts", "Beams"}) tabs_->addTab(t);
  layout->addWidget(tabs_);

  grid_ = new TEditGrid(this);
  grid_->setObjectName("StringGrid1");
  grid_->setAccessibleName("DMX values of the slots");
  // A value out of the channels' range is refused with a word under the grid.
  editors::TCellGrid& cells = model_.Grid();
  // Reads go straight to the model's cell grid. A write asks CellRefusal first and stores the text
  // only when the answer is empty; the reason, empty for accepted, is returned. Both lambdas hold
  // references to model_ and this, so they must not outlive the dialog.
  gridModel_ = new TGridTableModel(
      cells.Columns(), cells.Rows(), [&cells](int c, int r) { return cells.Cell(c, r); },
      [this, &cells](int c, int r, const std::string& text) {
        std::string why = model_.CellRefusal(c, r, text);
        if (why.empty()) cells.SetCell(c, r, text);
        return why;
      },
      this);
  gridModel_->SetReadOnlyColumns(1);
  std::vector<const editors::TFieldHelp*> help;
  help.reserve(editors::TDMXValsModel::kColumns);
  for (int c = 0; c < editors::TDMXValsModel::kColumns; ++c) help.push_back(editors::DmxColumnHelp(c));
  gridModel_->SetColumnHelp(std::move(help));
  // One width per column: 30 and 80 for the two leading columns, then sixteen of 32 for the
  // channel values.
  std::vector<int> widths{30, 80};
  widths.insert(widths.end(), 16, 32);
  grid_->SetGridModel(gridModel_, widths);
  connect(grid_, &TEditGrid::copyRequested, this, [this](editors::TGridRect sel) { model_.Copy(sel); });
  // A refused paste shows its reason and leaves the view alone; only a successful paste reloads
  // the grid from the model.
  connect(grid_, &TEditGrid::pasteRequested, this, [this](editors::TGridRect sel) {
    if (const std::string why = model_.Paste(sel); !why.empty()) {
      rangeHint_->setText(qthost::FromAnsi(why));
      return;
    }
    gridModel_->Reload();
  });
  layout->addWidget(grid_, 1);
  rangeHint_ = new QLabel(this);
  rangeHint_->setObjectName("RangeHintLabel");
  rangeHint_->setWordWrap(true);
  layout->addWidget(rangeHint_);
  connect(gridModel_, &TGridTableModel::refused, rangeHint_, &QLabel::setText);

  auto* bottom = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("CancelBtn");
  // Each spin box takes its range and its help key from the player setting field of the same name.
  auto spin = [&](const char* name, const char* caption, const document::TPlayerSettingField& field) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(field.low, field.high);
    fieldhelp::Explain(s, "player." + std::string(field.name));
    auto* l = new QLabel(caption, this);
    l->setBuddy(s);
    bottom->addWidget(l);
    bottom->addWidget(s);
    return s;
  };
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  bottom->addSpacing(12);
  slave_ =
      spin("SlaveStartSE", "&Slave mode start channel:", document::PlayerSettingField("start_adr_slave"));
  master_ = spin("MasterStartSE", "&Master mode start ch:", document::PlayerSettingField("start_adr_master"));
  channels_ = spin("NumChSE", "&Number of ch:", document::PlayerSettingField("num_channels"));
  refpos_ = new QCheckBox("Ref. Pos.", this);
  refpos_->setObjectName("RefPosCB");
  fieldhelp::Explain(refpos_, "player.refpos");
  bottom->addWidget(refpos_);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // A switch first commits any open cell edit, so the value lands in the tab it was typed for,
  // then selects the model's tab and reloads. The handler does nothing during Open, and nothing
  // for index -1, which means no current tab.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    grid_->CommitEditor();
    model_.SelectTab(static_cast<editors::TDMXValsModel::Tab>(index));
    gridModel_->Reload();
  });

  // The column widths add up to 30 + 80 + 16 * 32 = 622; plus 40 this gives 662, so the minimum of
  // 700 wins.
  int width = 30 + 80 + 16 * 32 + 40;
  resize(std::max(width, 700), kSlotDialogHeight);
}

void TDmxValuesDialog::Open(const document::TShowDocument& doc) {
  model_.Open(doc);
  filling_ = true;
  tabs_->setCurrentIndex(static_cast<int>(model_.SelectedTab()));
  filling_ = false;
  const editors::TDMXAddressing& a = model_.Addressing();
  slave_->setValue(a.start_adr_slave);
  master_->setValue(a.start_adr_master);
  channels_->setValue(a.num_channels);
  refpos_->setChecked(a.refpos);
  gridModel_->Reload();
}

// The editor is committed first so a half-typed cell reaches the grid. The controls are copied
// into the addressing on OK and Cancel alike, and model_.Close decides by ok what reaches the
// document.
void TDmxValuesDialog::Close(bool ok, document::TShowDocument& doc) {
  grid_->CommitEditor();
  editors::TDMXAddressing& a = model_.Addressing();
  a.start_adr_slave = slave_->value();
  a.start_adr_master = master_->value();
  a.num_channels = channels_->value();
  a.refpos = refpos_->isChecked();
  model_.Close(ok, doc);
  gridModel_->Reload();
}

bool TDmxValuesDialog::Run(document::TShowDocument& doc) {
  Open(doc);
  // Cleared after Open so that a refusal from an earlier run is not shown.
  rangeHint_->clear();
  const bool ok = exec() == QDialog::Accepted;
  Close(ok, doc);
  return ok;
}

void TDmxValuesDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceBelowMainTop(*this);
}
