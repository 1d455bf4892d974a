/*
 * Builds the modal player settings dialog: DMX, globals, geometry, colour, misc and mobile groups
 * whose controls mirror the fields of editors::TZPSettingsForm. Fill converts the document's
 * player settings into a form through TZPSettingsModel::Fill and copies it into the controls. Form
 * reads the controls back, and Commit converts that form into the settings, so both directions go
 * through the model. Run fills, calls exec and commits only on OK. An event filter on the dialog
 * and on every child passes key presses to the model, which can unlock the hidden OEM text field;
 * the unlock reaches the caller through the oem flag.
 */
#include "dialogs/player_settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/player_settings.h"
#include "widgets/ansi_validator.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

namespace {

// The line edit's text converted to the ANSI encoding; when the conversion gives no value, the
// result is an empty string.
std::string Text(const QLineEdit* e) { return qthost::ToAnsi(e->text()).value_or(std::string()); }
void SetText(QLineEdit* e, const std::string& s) { e->setText(qthost::FromAnsi(s)); }

}  // namespace

TPlayerSettingsDialog::TPlayerSettingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ZPSettingsForm");
  setWindowTitle("  XSP Zephra -  ZEPHRA Settings");
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  auto group = [&](QVBoxLayout* column, const char* name, const char* title) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    column->addWidget(box);
    return grid;
  };
  // Each text field gets a fixed width, 44 unless given, and its own TAnsiValidator.
  auto edit = [&](const char* name, std::string_view help, int width = 44) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    fieldhelp::Explain(e, help);
    e->setFixedWidth(width);
    e->setValidator(new TAnsiValidator(e));
    return e;
  };
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  // Range and help key come from the player setting field descriptor named by the caller.
  auto spin = [&](const char* name, const document::TPlayerSettingField& field) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    fieldhelp::Explain(s, "player." + std::string(field.name));
    s->setRange(field.low, field.high);
    return s;
  };
  auto check = [&](const char* name, const char* text, std::string_view help) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    fieldhelp::Explain(c, help);
    return c;
  };
  // Templated on the array length so that entries keeps its size. A combo index equals the entry's
  // position in the array, and Fill and Form store that index as the value.
  auto combo = [&]<size_t N>(const char* name, const char* const(&entries)[N], std::string_view help) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    fieldhelp::Explain(c, help);
    for (const char* e : entries) c->addItem(e);
    return c;
  };

  // DMX
  QGridLayout* dmx = group(left, "DMXGroup", "DMX:");
  slave_ = spin("SlaveStartSE", document::PlayerSettingField("start_adr_slave"));
  master_ = spin("MasterStartSE", document::PlayerSettingField("start_adr_master"));
  channels_ = spin("NumChSE", document::PlayerSettingField("num_channels"));
  refpos_ = check("RefPosCB", "Ref. Pos.", "player.refpos");
  dmx->addWidget(label("&Slave mode start ch.:", slave_), 0, 0);
  dmx->addWidget(slave_, 0, 1);
  dmx->addWidget(label("&Master mode start ch.:", master_), 1, 0);
  dmx->addWidget(master_, 1, 1);
  dmx->addWidget(label("&Number of ch.:", channels_), 2, 0);
  dmx->addWidget(channels_, 2, 1);
  dmx->addWidget(refpos_, 3, 0, 1, 2);

  // Globals
  QGridLayout* glob = group(left, "GlobalsGroup", "Globals:");
  sizeX_ = edit("SizeXEdit", "player.glb_size_x");
  sizeY_ = edit("SizeYEdit", "player.glb_size_y");
  posX_ = edit("PosXEdit", "player.glb_pos_x");
  posY_ = edit("PosYEdit", "player.glb_pos_y");
  pps_ = edit("PPSEdit", "player.glb_pps", 60);
  glob->addWidget(label("&Size X:", sizeX_), 0, 0);
  glob->addWidget(sizeX_, 0, 1);
  glob->addWidget(label("Y:", sizeY_), 0, 2);
  glob->addWidget(sizeY_, 0, 3);
  glob->addWidget(label("&Position X:", posX_), 1, 0);
  glob->addWidget(posX_, 1, 1);
  glob->addWidget(label("Y:", posY_), 1, 2);
  glob->addWidget(posY_, 1, 3);
  glob->addWidget(label("PP&S:", pps_), 2, 0);
  glob->addWidget(pps_, 2, 1, 1, 2);

  // Geometry
  QGridLayout* geo = group(left, "GeoGroup", "Geo:");
  // Each row names the members to fill, so the loop can assign the X and Y edits through pointers.
  // geoHelp and geoNames use the same row index, with 0 for X and 1 for Y.
  const std::pair<const char*, std::pair<QLineEdit**, QLineEdit**>> geoRows[] = {
      {"&Pinc. X:", {&pinX_, &pinY_}},
      {"&Keyst. X:", {&keyX_, &keyY_}},
      {"&Shear. X:", {&shearX_, &shearY_}},
      {"&Lin. X:", {&linX_, &linY_}}};
  const char* geoHelp[4][2] = {{"player.pin_x", "player.pin_y"},
                               {"player.key_x", "player.key_y"},
                               {"player.shear_x", "player.shear_y"},
                               {"player.lin_x", "player.lin_y"}};
  const char* geoNames[4][2] = {{"PincXEdit", "PincYEdit"},
                                {"KeystXEdit", "KeystYEdit"},
                                {"ShearXEdit", "ShearYEdit"},
                                {"LinXEdit", "LinYEdit"}};
  for (int r = 0; r < 4; ++r) {
    *geoRows[r].second.first = edit(geoNames[r][0], geoHelp[r][0]);
    *geoRows[r].second.second = edit(geoNames[r][1], geoHelp[r][1]);
    geo->addWidget(label(geoRows[r].first, *geoRows[r].second.first), r, 0);
    geo->addWidget(*geoRows[r].second.first, r, 1);
    geo->addWidget(label("Y:", *geoRows[r].second.second), r, 2);
    geo->addWidget(*geoRows[r].second.second, r, 3);
  }
  left->addStretch(1);

  // Colour calibration; the intensity channel ("i:") is filled and taken back but hidden.
  QGridLayout* col = group(right, "ColorGroup", "Color:");
  // Rows are intensity, low and gamma; columns are the r, g, b and i channels. Object names join
  // row and channel, so row Low with channel G gives LowGEdit. Help keys join channel and row
  // field, so the same cell gives player.g_lo.
  const char* rowCaptions[3] = {"I&nt. r:", "&Low. r:", "&Gamma. r:"};
  const char* rowNames[3] = {"Int", "Low", "Gamma"};
  const char* rowFields[3] = {"_int", "_lo", "_gamma"};
  const char* channelFields[4] = {"player.r", "player.g", "player.b", "player.i"};
  std::array<QLineEdit*, 4>* rows[3] = {&int_, &low_, &gamma_};
  const char* channel[4] = {"R", "G", "B", "I"};
  // The first column shows the row caption, which already ends in "r:"; the other columns name
  // only their channel.
  const char* channelCaption[4] = {nullptr, "g:", "b:", "i:"};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      QLineEdit* e = edit(QString("%1%2Edit").arg(rowNames[r], channel[c]).toLatin1().constData(),
                          std::string(channelFields[c]) + rowFields[r], 36);
      (*rows[r])[static_cast<size_t>(c)] = e;
      // Label and edit take grid columns 2c and 2c + 1, so channel b sits in columns 4 and 5.
      QLabel* l = label(c == 0 ? rowCaptions[r] : channelCaption[c], e);
      col->addWidget(l, r, 2 * c);
      col->addWidget(e, r, 2 * c + 1);
      if (c == 3) {
        l->hide();
        e->hide();
      }
    }
  }

  // Misc
  QGridLayout* misc = group(right, "MiscGroup", "Misc:");
  gain_ = edit("InpGainEdit", "player.input_gain");
  pmode_ = combo("PModeCombo", editors::kProjectionModes, "player.pmode");
  lmode_ = combo("LModeCombo", editors::kLoopModes, "player.lmode");
  flashad_ = check("FlashAdCB", "Flash &ad", "player.flashad");
  player_ = check("PlayerOnlyCB", "Pla&yer only", "player.player");
  beamblanks_ = edit("BeamBlanksEdit", "player.beamblankshift");
  chaser_ = check("CommonBPMCB", "&Common BPM/C", "player.chaser");
  bpm_ = edit("GlbBPMEdit", "player.glbbpm");
  bpc_ = edit("GlbBPCEdit", "player.glbbpc");
  shift_ = edit("GlbShiftEdit", "player.glbshift");
  misc->addWidget(label("In&p. gain:", gain_), 0, 0);
  misc->addWidget(gain_, 0, 1);
  misc->addWidget(label("Default projection &mode:", pmode_), 1, 0);
  misc->addWidget(pmode_, 1, 1, 1, 3);
  misc->addWidget(label("Default &loop mode", lmode_), 2, 0);
  misc->addWidget(lmode_, 2, 1, 1, 3);
  misc->addWidget(flashad_, 3, 0);
  misc->addWidget(player_, 3, 1, 1, 3);
  misc->addWidget(label("Beamblanks:", beamblanks_), 4, 0);
  misc->addWidget(beamblanks_, 4, 1);
  misc->addWidget(chaser_, 5, 0);
  misc->addWidget(label("Glb BPM", bpm_), 6, 0);
  misc->addWidget(bpm_, 6, 1);
  misc->addWidget(label("Glb BPC", bpc_), 7, 0);
  misc->addWidget(bpc_, 7, 1);
  misc->addWidget(label("Glb Shift", shift_), 8, 0);
  misc->addWidget(shift_, 8, 1);
  // Built without the edit helper, so it has no fixed width; it spans three grid columns and stays
  // hidden until unlocked.
  oemText_ = new QLineEdit(this);
  oemText_->setObjectName("OEMTextEdit");
  fieldhelp::Explain(oemText_, "player.oemtext");
  oemText_->setValidator(new TAnsiValidator(oemText_));
  oemLabel_ = label("OEM text", oemText_);
  oemLabel_->setObjectName("OEMTextLabel");
  misc->addWidget(oemLabel_, 9, 0);
  misc->addWidget(oemText_, 9, 1, 1, 3);

  // Mobile
  QGridLayout* mobile = group(right, "MobileGroup", "Mobile:");
  maxconn_ = combo("MaxConnCombo", editors::kConnectionSpeeds, "player.maxconn");
  kind_ = combo("KindCombo", editors::kMobileKinds, "player.mobilekind");
  mobile->addWidget(label("Max. connection speed", maxconn_), 0, 0);
  mobile->addWidget(maxconn_, 0, 1);
  mobile->addWidget(label("Kind:", kind_), 1, 0);
  mobile->addWidget(kind_, 1, 1);
  right->addStretch(1);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("CancelBtn");
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The dialog sees key presses before its controls (the hidden OEM sequence).
  installEventFilter(this);
  // The children are collected once, here, so only widgets that exist now are watched; the hidden
  // OEM controls are among them.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  ShowOem(false);
}

void TPlayerSettingsDialog::ShowOem(bool on) {
  oemLabel_->setVisible(on);
  oemText_->setVisible(on);
}

// The OEM state goes to the model as well as deciding visibility. Once the model holds it,
// eventFilter stops passing keys.
void TPlayerSettingsDialog::Fill(const document::TPlayerSettings& ps, bool oem) {
  const editors::TZPSettingsForm f = editors::TZPSettingsModel::Fill(ps);
  slave_->setValue(f.start_adr_slave);
  master_->setValue(f.start_adr_master);
  channels_->setValue(f.num_channels);
  refpos_->setChecked(f.refpos);
  SetText(sizeX_, f.size_x);
  SetText(sizeY_, f.size_y);
  SetText(posX_, f.pos_x);
  SetText(posY_, f.pos_y);
  SetText(pps_, f.pps);
  SetText(pinX_, f.pin_x);
  SetText(pinY_, f.pin_y);
  SetText(keyX_, f.key_x);
  SetText(keyY_, f.key_y);
  SetText(shearX_, f.shear_x);
  SetText(shearY_, f.shear_y);
  SetText(linX_, f.lin_x);
  SetText(linY_, f.lin_y);
  for (size_t c = 0; c < 4; ++c) {
    SetText(int_[c], f.intensity[c]);
    SetText(low_[c], f.low[c]);
    SetText(gamma_[c], f.gamma[c]);
  }
  SetText(gain_, f.input_gain);
  pmode_->setCurrentIndex(f.pmode);
  lmode_->setCurrentIndex(f.lmode);
  flashad_->setChecked(f.flashad);
  player_->setChecked(f.player);
  chaser_->setChecked(f.chaser);
  SetText(beamblanks_, f.beamblanks);
  SetText(bpm_, f.glbbpm);
  SetText(bpc_, f.glbbpc);
  SetText(shift_, f.glbshift);
  SetText(oemText_, f.oemtext);
  maxconn_->setCurrentIndex(f.maxconn);
  kind_->setCurrentIndex(f.mobilekind);
  model_.SetOem(oem);
  ShowOem(oem);
}

// Reads every control, hidden ones included, so the i channel and the OEM text come back whether
// they are shown or not.
editors::TZPSettingsForm TPlayerSettingsDialog::Form() const {
  editors::TZPSettingsForm f;
  f.start_adr_slave = slave_->value();
  f.start_adr_master = master_->value();
  f.num_channels = channels_->value();
  f.refpos = refpos_->isChecked();
  f.size_x = Text(sizeX_);
  f.size_y = Text(sizeY_);
  f.pos_x = Text(posX_);
  f.pos_y = Text(posY_);
  f.pps = Text(pps_);
  f.pin_x = Text(pinX_);
  f.pin_y = Text(pinY_);
  f.key_x = Text(keyX_);
  f.key_y = Text(keyY_);
  f.shear_x = Text(shearX_);
  f.shear_y = Text(shearY_);
  f.lin_x = Text(linX_);
  f.lin_y = Text(linY_);
  for (size_t c = 0; c < 4; ++c) {
    f.intensity[c] = Text(int_[c]);
    f.low[c] = Text(low_[c]);
    f.gamma[c] = Text(gamma_[c]);
  }
  f.input_gain = Text(gain_);
  f.pmode = pmode_->currentIndex();
  f.lmode = lmode_->currentIndex();
  f.flashad = flashad_->isChecked();
  f.player = player_->isChecked();
  f.chaser = chaser_->isChecked();
  f.beamblanks = Text(beamblanks_);
  f.glbbpm = Text(bpm_);
  f.glbbpc = Text(bpc_);
  f.glbshift = Text(shift_);
  f.oemtext = Text(oemText_);
  f.maxconn = maxconn_->currentIndex();
  f.mobilekind = kind_->currentIndex();
  return f;
}

void TPlayerSettingsDialog::Commit(document::TPlayerSettings& ps) const {
  editors::TZPSettingsModel::Commit(Form(), ps);
}

// oemFlag_ points at the caller's flag only while exec runs. An unlock during the dialog stays set
// even when the dialog is cancelled, while the settings are committed only on OK.
bool TPlayerSettingsDialog::Run(document::TPlayerSettings& ps, bool& oem) {
  Fill(ps, oem);
  oemFlag_ = &oem;
  const bool ok = exec() == QDialog::Accepted;
  oemFlag_ = nullptr;
  if (ok) Commit(ps);
  return ok;
}

// Because every child is filtered, a key that a child leaves unhandled reaches its parents as the
// same event object. again is true when the event pointer equals the last one and the current
// widget is an ancestor of the last receiver, so the model sees each press once.
bool TPlayerSettingsDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    // A key a control leaves travels on to its parents; count it once.
    auto* w = qobject_cast<QWidget*>(watched);
    const bool again = e == lastKey_ && w && lastReceiver_ && w->isAncestorOf(lastReceiver_);
    lastKey_ = e;
    lastReceiver_ = w;
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    // Modifier keys pressed alone are not passed to the model.
    const bool modifierOnly = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                              key == Qt::Key_Meta || key == Qt::Key_AltGr;
    // Once OEM is on, keys are no longer passed to the model.
    if (!again && !modifierOnly && !model_.Oem()) {
      // Keys outside printable ASCII are passed as '\0'. Qt's letter key codes are the upper-case
      // ASCII codes, so 'a' and 'A' both arrive as 'A'.
      const char letter = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde ? static_cast<char>(key) : '\0';
      // When the model reports the unlock, the caller's flag is set, the OEM field is shown and
      // the key is consumed; any other key goes on to the usual handling.
      if (model_.KeyPress(letter, k->modifiers() & Qt::ControlModifier)) {
        if (oemFlag_) *oemFlag_ = true;
        ShowOem(true);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}
