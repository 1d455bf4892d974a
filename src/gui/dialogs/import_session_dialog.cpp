/*
 * Builds the modal import dialog: one tick box per session::TImportBox, placed in a column for the
 * slots' parts and one for the player's settings. The real state lives in a
 * session::TImportChoices. Run points choices_ at the caller's object only while exec runs. A
 * click writes through SetTicked, and Show then redraws every box from the choices, so the
 * coupling with "All settings" appears at once. Show blocks each box's signals while it sets the
 * box.
 */
#include "dialogs/import_session_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "widgets/field_help_ui.h"

using session::TImportBox;
using session::TImportChoices;

TImportSessionDialog::TImportSessionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ImportForm");
  setWindowTitle(" Select imports");
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel("Import from session:", this);
  title->setObjectName("ImportLabel");
  layout->addWidget(title);
  file_ = new QLabel(this);
  file_->setObjectName("FileLabel");
  file_->setTextFormat(Qt::PlainText);
  layout->addWidget(file_);

  // Two columns, each read (and tabbed through) top to bottom: the slots'
  // parts on the left, the player's settings on the right.
  auto* columns = new QHBoxLayout;
  columns->setSpacing(30);
  auto column = [&](const char* name) {
    auto* w = new QWidget(this);
    w->setObjectName(name);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(w, 0, Qt::AlignTop);
    return box;
  };
  QVBoxLayout* parts = column("SlotsColumn");
  QVBoxLayout* settings = column("SettingsColumn");
  columns->addStretch(1);
  // Boxes are created in enum order, so boxes_[i] is the box for TImportBox i; the columns below
  // place them in their own order.
  for (int i = 0; i < session::kImportBoxCount; ++i) {
    const auto box = static_cast<TImportBox>(i);
    auto* cb = new QCheckBox(TImportChoices::Caption(box), this);
    cb->setObjectName(TImportChoices::ControlName(box));
    fieldhelp::Explain(cb, std::string("import.") + TImportChoices::ControlName(box));
    boxes_[static_cast<size_t>(i)] = cb;
    // The user's click goes through the coupling of "All settings".
    connect(cb, &QCheckBox::clicked, this, [this, box](bool ticked) {
      // Outside Run there are no choices to update, so a click then changes only the box itself.
      if (!choices_) return;
      choices_->SetTicked(box, ticked);
      Show(*choices_);
    });
  }
  // A caption takes a row as high as a tick box's, so that the rows of the
  // two columns stay level.
  auto caption = [&](const char* name, const char* text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    // The AnimFilenames box exists here because the loop above created every box before any
    // caption.
    l->setMinimumHeight(Box(TImportBox::AnimFilenames)->sizeHint().height());
    return l;
  };
  parts->addWidget(Box(TImportBox::AnimFilenames));
  parts->addWidget(Box(TImportBox::Beams));
  parts->addWidget(caption("DMXLabel", "DMX:"));
  parts->addWidget(Box(TImportBox::AnimDMX));
  parts->addWidget(Box(TImportBox::TextDMX));
  parts->addWidget(Box(TImportBox::BeamDMX));
  settings->addWidget(caption("SettingsLabel", "Settings:"));
  settings->addWidget(Box(TImportBox::SetDMX));
  settings->addWidget(Box(TImportBox::SetGlob));
  settings->addWidget(Box(TImportBox::SetGeo));
  settings->addWidget(Box(TImportBox::SetCol));
  settings->addWidget(Box(TImportBox::SetOth));
  settings->addWidget(Box(TImportBox::AllSet));
  layout->addLayout(columns);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportSessionDialog::Show(const TImportChoices& choices) {
  for (int i = 0; i < session::kImportBoxCount; ++i) {
    const auto box = static_cast<TImportBox>(i);
    QCheckBox* cb = boxes_[static_cast<size_t>(i)];
    // Blocks this box's signals while its tick and enabled state are set from the choices.
    const QSignalBlocker block(cb);
    cb->setChecked(choices.Ticked(box));
    cb->setEnabled(choices.Enabled(box));
  }
}

// The choices keep the user's ticks on OK and on Cancel alike; only the return value tells which
// button was pressed. choices_ is reset afterwards so that later clicks touch nothing.
bool TImportSessionDialog::Run(TImportChoices& choices, const QString& file) {
  choices_ = &choices;
  file_->setText(file);
  Show(choices);
  const bool ok = exec() == QDialog::Accepted;
  choices_ = nullptr;
  return ok;
}
