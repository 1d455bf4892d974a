/*
 * Lets the user pick one vector font file from a directory and one of four fixed sizes in a modal
 * dialog with two lists. Fill lists the file names returned by VectorFontFiles and selects the
 * first entry of each list. After exec the caller reads SelectedFile and SelectedSize.
 */
#include "dialogs/vector_font_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "text/vec_font.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TVectorFontDialog::TVectorFontDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("KVFontDlg");
  setWindowTitle("Kestrava font");
  setModal(true);
  auto* grid = new QGridLayout(this);
  fonts_ = new QListWidget(this);
  fonts_->setObjectName("FontList");
  fieldhelp::Explain(fonts_, "font.FontList");
  fonts_->setMinimumSize(180, 160);
  sizes_ = new QListWidget(this);
  sizes_->setObjectName("SizeList");
  fieldhelp::Explain(sizes_, "font.SizeList");
  sizes_->setFixedWidth(60);
  // Sizes are fixed list texts; SelectedSize parses the chosen text back into an int.
  for (const char* s : {"16", "24", "32", "48"}) sizes_->addItem(s);
  auto* fontLabel = new QLabel("Font", this);
  fontLabel->setBuddy(fonts_);
  auto* sizeLabel = new QLabel("Size", this);
  sizeLabel->setBuddy(sizes_);
  grid->addWidget(fontLabel, 0, 0);
  grid->addWidget(sizeLabel, 0, 1);
  grid->addWidget(fonts_, 1, 0);
  grid->addWidget(sizes_, 1, 1);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("OKBtn");
  ok_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 2, 0, 1, 2);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TVectorFontDialog::Fill(const std::filesystem::path& dir) {
  fonts_->clear();
  // Names are shown through FromPath, and SelectedFile turns the chosen text back with ToPath.
  for (const std::string& name : vec_font::VectorFontFiles(dir)) fonts_->addItem(qthost::FromPath(name));
  if (fonts_->count() > 0) fonts_->setCurrentRow(0);
  // The first size is reselected on every Fill, so 16 is the default even after another size was
  // chosen earlier.
  sizes_->setCurrentRow(0);
  // Without a font file there is nothing to load.
  ok_->setEnabled(fonts_->count() > 0);
}

std::string TVectorFontDialog::SelectedFile() const {
  const QListWidgetItem* item = fonts_->currentItem();
  return item ? qthost::ToPath(item->text()) : std::string();
}

int TVectorFontDialog::SelectedSize() const {
  const QListWidgetItem* item = sizes_->currentItem();
  // 16 matches the first list entry and is returned when no size is selected.
  return item ? item->text().toInt() : 16;
}
