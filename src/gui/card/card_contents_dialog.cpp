/*
 * Builds a modal dialog with three labelled lists side by side (animations, texts, chasers) and a
 * Close button, then fills them from Windows-1252 name lists. Fill can be called again and
 * replaces what each list held.
 */
#include "card/card_contents_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TCardContentsDialog::TCardContentsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ContentForm");
  setWindowTitle("  Content of CF-Card");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  // Each list's help entry is "card." plus its object name, e.g. "card.animLB", so renaming a list
  // also changes which help it shows; every list is at least 180 by 300 pixels.
  auto addList = [&](const char* name, const char* caption) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, this));
    auto* lb = new QListWidget(this);
    lb->setObjectName(name);
    fieldhelp::Explain(lb, std::string("card.") + name);
    lb->setMinimumSize(180, 300);
    column->addWidget(lb);
    lists->addLayout(column);
    return lb;
  };
  animList = addList("animLB", "Anims:");
  textList = addList("textLB", "Texts:");
  chaserList = addList("chaseLB", "Chasers:");
  layout->addLayout(lists);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("CloseButton");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

void TCardContentsDialog::Fill(const std::vector<std::string>& anims, const std::vector<std::string>& texts,
                               const std::vector<std::string>& chasers) {
  auto fill = [](QListWidget* lb, const std::vector<std::string>& lines) {
    // Clearing first makes a second Fill replace the lines rather than add to them.
    lb->clear();
    for (const std::string& l : lines) lb->addItem(qthost::FromAnsi(l));
  };
  fill(animList, anims);
  fill(textList, texts);
  fill(chaserList, chasers);
}
