#include "dialogs/import_session_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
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

  auto* grid = new QGridLayout;
  for (int i = 0; i < session::kImportBoxCount; ++i) {
    const auto box = static_cast<TImportBox>(i);
    auto* cb = new QCheckBox(TImportChoices::Caption(box), this);
    cb->setObjectName(TImportChoices::ControlName(box));
    fieldhelp::Explain(cb, std::string("import.") + TImportChoices::ControlName(box));
    boxes_[static_cast<size_t>(i)] = cb;
    // The user's click goes through the coupling of "All settings".
    connect(cb, &QCheckBox::clicked, this, [this, box](bool ticked) {
      if (!choices_) return;
      choices_->SetTicked(box, ticked);
      Show(*choices_);
    });
  }
  auto* dmxLabel = new QLabel("DMX:", this);
  dmxLabel->setObjectName("DMXLabel");
  auto* setLabel = new QLabel("Settings:", this);
  setLabel->setObjectName("SettingsLabel");
  grid->addWidget(Box(TImportBox::AnimFilenames), 0, 0);
  grid->addWidget(Box(TImportBox::Beams), 1, 0);
  grid->addWidget(dmxLabel, 2, 0);
  grid->addWidget(Box(TImportBox::AnimDMX), 3, 0);
  grid->addWidget(Box(TImportBox::TextDMX), 4, 0);
  grid->addWidget(Box(TImportBox::BeamDMX), 5, 0);
  grid->addWidget(setLabel, 0, 1);
  grid->addWidget(Box(TImportBox::SetDMX), 1, 1);
  grid->addWidget(Box(TImportBox::SetGlob), 2, 1);
  grid->addWidget(Box(TImportBox::SetGeo), 3, 1);
  grid->addWidget(Box(TImportBox::SetCol), 4, 1);
  grid->addWidget(Box(TImportBox::SetOth), 5, 1);
  grid->addWidget(Box(TImportBox::AllSet), 6, 1);
  grid->setHorizontalSpacing(30);
  layout->addLayout(grid);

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
    const QSignalBlocker block(cb);
    cb->setChecked(choices.Ticked(box));
    cb->setEnabled(choices.Enabled(box));
  }
}

bool TImportSessionDialog::Run(TImportChoices& choices, const QString& file) {
  choices_ = &choices;
  file_->setText(file);
  Show(choices);
  const bool ok = exec() == QDialog::Accepted;
  choices_ = nullptr;
  return ok;
}
