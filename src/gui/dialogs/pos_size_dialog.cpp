/*
 * Builds and runs a modal editor for the size, position and effects of animation and text slots,
 * plus five line edits and one spin box of player-wide values. A tab bar switches a stacked pair
 * of grids. Each grid is backed by a TGridTableModel over one grid of the shared TPosSizeModel,
 * which holds all the data. Fill loads the model from the document and copies its globals into the
 * controls. Commit flushes open cell editors, writes the controls into the model's globals and
 * lets the model write the document, and Run wraps exec between the two. Copy, paste, double-click
 * and effect picks all go through the model, after which the affected grid is reloaded.
 */
#include "dialogs/pos_size_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "dialogs/dmx_values_dialog.h"
#include "pages/slot_grids_view.h"
#include "widgets/ansi_validator.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

using editors::TPosSizeModel;

TPosSizeDialog::TPosSizeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("PosSizeForm");
  setWindowTitle("  XSP Zephra - Size/Position/effect settings");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabBar(this);
  fieldhelp::Explain(tabs_, "possize.TabControl1");
  tabs_->setObjectName("TabControl1");
  tabs_->addTab("Anims");
  tabs_->addTab("Texts");
  layout->addWidget(tabs_);
  hint_ = new QLabel(this);
  hint_->setObjectName("HintLabel");
  hint_->setMinimumHeight(16);
  layout->addWidget(hint_);

  stack_ = new QStackedWidget(this);
  // Column widths are gathered once and shared by both grids; their sum also sets the dialog's
  // width at the end of the constructor.
  std::vector<int> widths;
  widths.reserve(TPosSizeModel::kColumns);
  for (int c = 0; c < TPosSizeModel::kColumns; ++c) widths.push_back(TPosSizeModel::ColumnWidth(c));
  const char* names[2] = {"AnimEffectGrid", "TextEffectGrid"};
  // The loop index is the index into grids_, models_ and the stack, and is cast to
  // TPosSizeModel::Tab, so the names array, the addTab order and the Tab values have to line up.
  for (int t = 0; t < 2; ++t) {
    const auto tab = static_cast<TPosSizeModel::Tab>(t);
    auto* model = new TGridTableModel(model_.Grid(tab), this);
    model->SetReadOnlyColumns(1);
    std::vector<const editors::TFieldHelp*> help;
    help.reserve(TPosSizeModel::kColumns);
    for (int c = 0; c < TPosSizeModel::kColumns; ++c) help.push_back(editors::PosSizeColumnHelp(c));
    model->SetColumnHelp(std::move(help));
    auto* grid = new TEditGrid(stack_);
    grid->setObjectName(names[t]);
    grid->setAccessibleName(t == 0 ? "Size, position and effects of the animation slots"
                                   : "Size, position and effects of the text slots");
    grid->SetGridModel(model, widths);
    connect(grid, &TEditGrid::copyRequested, this, [this](editors::TGridRect sel) { model_.Copy(sel); });
    // Paste changes the model's data, so the grid model of the model's selected tab is reloaded to
    // show it; copy changes nothing on screen and needs no reload.
    connect(grid, &TEditGrid::pasteRequested, this, [this](editors::TGridRect sel) {
      model_.Paste(sel);
      models_[model_.SelectedTab()]->Reload();
    });
    // The hint line follows the current column; Fill clears it again.
    connect(grid, &TEditGrid::currentCellChanged, this,
            [this](int col, int) { hint_->setText(TPosSizeModel::HintFor(col)); });
    connect(grid, &TEditGrid::selectionDoubleClicked, this, &TPosSizeDialog::DoubleClick);
    grids_[static_cast<size_t>(t)] = grid;
    models_[static_cast<size_t>(t)] = model;
    stack_->addWidget(grid);
  }
  layout->addWidget(stack_, 1);

  effectMenu_ = new QMenu(this);
  effectMenu_->setObjectName("EffectMenu");
  // Each action carries its index in kEffectNames as data, which EffectChosen hands to the model.
  for (size_t n = 0; n < editors::kEffectNames.size(); ++n)
    effectMenu_->addAction(editors::kEffectNames[n])->setData(static_cast<int>(n));
  // The effect picked goes to the cells selected when the menu opened.
  connect(effectMenu_, &QMenu::triggered, this, &TPosSizeDialog::EffectChosen);

  auto* bottom = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("CancelBtn");
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  bottom->addSpacing(12);
  // Builds one labelled, 48-pixel line edit in the bottom row with its field help; the validator
  // screens typed text before Commit converts it with ToAnsi.
  auto edit = [&](const char* name, const char* caption, std::string_view help) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    fieldhelp::Explain(e, help);
    e->setFixedWidth(48);
    e->setValidator(new TAnsiValidator(e));
    auto* l = new QLabel(caption, this);
    l->setBuddy(e);
    bottom->addWidget(l);
    bottom->addWidget(e);
    return e;
  };
  sizeX_ = edit("GlbSizeXEdit", "&Global Size X:", "player.glb_size_x");
  sizeY_ = edit("GlbSizeYEdit", "Y:", "player.glb_size_y");
  posX_ = edit("GlbPosXEdit", "&Position X:", "player.glb_pos_x");
  posY_ = edit("GlbPosYEdit", "Y:", "player.glb_pos_y");
  pps_ = edit("GlbPPSEdit", "PP&S:", "player.glb_pps");
  blankshift_ = new QSpinBox(this);
  blankshift_->setObjectName("BeamBlankShiftSE");
  fieldhelp::Explain(blankshift_, "player.beamblankshift");
  // Fill reads the stored string with toInt, so a non-numeric value becomes 0 and a value above 16
  // is clamped by the spin box.
  blankshift_->setRange(0, 16);
  auto* bl = new QLabel("Beam blankshift:", this);
  bl->setBuddy(blankshift_);
  bottom->addWidget(bl);
  bottom->addWidget(blankshift_);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The open cell editor of the tab being left is committed before the model switches tabs, so an
  // edit in progress lands in the grid it was made in; index is -1 only when the bar has no tabs.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0) return;
    grids_[model_.SelectedTab()]->CommitEditor();
    model_.SelectTab(static_cast<TPosSizeModel::Tab>(index));
    stack_->setCurrentIndex(index);
  });

  // Column widths plus 40; for example widths summing to 800 give 840, while a sum of 500 gives
  // 540, raised to the 700 minimum.
  int width = 40;
  for (int w : widths) width += w;
  resize(std::max(width, 700), kSlotDialogHeight);
}

// The model is filled first because the line edits read its globals and the grid models reload
// from its grids.
void TPosSizeDialog::Fill(const document::TShowDocument& doc) {
  model_.Fill(doc);
  const editors::TPosSizeGlobals& g = model_.Globals();
  sizeX_->setText(qthost::FromAnsi(g.size_x));
  sizeY_->setText(qthost::FromAnsi(g.size_y));
  posX_->setText(qthost::FromAnsi(g.pos_x));
  posY_->setText(qthost::FromAnsi(g.pos_y));
  pps_->setText(qthost::FromAnsi(g.pps));
  blankshift_->setValue(QString::fromStdString(g.beamblankshift).toInt());
  for (TGridTableModel* m : models_) m->Reload();
  // The tab bar and stack follow the tab the model has selected rather than resetting to the first
  // one.
  tabs_->setCurrentIndex(model_.SelectedTab());
  stack_->setCurrentIndex(model_.SelectedTab());
  hint_->clear();
}

void TPosSizeDialog::Commit(document::TShowDocument& doc) {
  // Flushes any cell still being edited in either grid, so the model holds it before the document
  // is written.
  for (TEditGrid* g : grids_) g->CommitEditor();
  editors::TPosSizeGlobals& g = model_.Globals();
  // A text ToAnsi cannot convert is stored as an empty string instead of stopping the commit.
  auto text = [](const QLineEdit* e) { return qthost::ToAnsi(e->text()).value_or(std::string()); };
  g.size_x = text(sizeX_);
  g.size_y = text(sizeY_);
  g.pos_x = text(posX_);
  g.pos_y = text(posY_);
  g.pps = text(pps_);
  g.beamblankshift = std::to_string(blankshift_->value());
  model_.Commit(doc);
}

bool TPosSizeDialog::Run(document::TShowDocument& doc) {
  Fill(doc);
  // Only OK commits; on Cancel the document is left as it was, and the next Fill reloads the model
  // from it.
  const bool ok = exec() == QDialog::Accepted;
  if (ok) Commit(doc);
  return ok;
}

// The model decides whether this double-click opens the effect menu. The tab is remembered because
// popup does not block and the tabs can change before an effect is picked; the grid is reloaded in
// every case.
void TPosSizeDialog::DoubleClick(editors::TGridRect selection, QPoint global) {
  const auto tab = model_.SelectedTab();
  if (model_.DoubleClick(selection)) {
    effectTab_ = tab;
    effectMenu_->popup(global);
  }
  models_[tab]->Reload();
}

void TPosSizeDialog::EffectChosen(QAction* chosen) {
  // Reads the selection of the remembered tab's grid at the moment the effect is chosen.
  model_.ChooseEffect(grids_[effectTab_]->Selection(), chosen->data().toInt());
  models_[effectTab_]->Reload();
}

void TPosSizeDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Placement runs after the base showEvent on every show of the dialog.
  PlaceBelowMainTop(*this);
}
