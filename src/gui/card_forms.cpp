/*
 * Two modal card windows. TContentForm shows three lists side by side: animations, texts and
 * chasers. TPhoneForm shows the phone lines and saves them as CSV. Each builds its widgets in the
 * constructor and is filled later through Fill, which turns every string into text with
 * qthost::FromAnsi.
 */
#include "card_forms.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "app/card_commands.h"
#include "qt_host.h"

TContentForm::TContentForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ContentForm");
  setWindowTitle("  Content of CF-Card");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  // addList builds a captioned column, adds it to the row and returns its list, so the columns
  // appear left to right in the order of the calls below.
  auto addList = [&](const char* name, const char* caption) {
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, this));
    auto* lb = new QListWidget(this);
    lb->setObjectName(name);
    lb->setMinimumSize(180, 300);
    column->addWidget(lb);
    lists->addLayout(column);
    return lb;
  };
  animLB = addList("animLB", "Anims:");
  textLB = addList("textLB", "Texts:");
  chaseLB = addList("chaseLB", "Chasers:");
  layout->addLayout(lists);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("CloseButton");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

void TContentForm::Fill(const std::vector<std::string>& anims, const std::vector<std::string>& texts,
                        const std::vector<std::string>& chasers) {
  auto fill = [](QListWidget* lb, const std::vector<std::string>& lines) {
    // The list is cleared first, so Fill replaces the entries; an empty vector leaves the list
    // empty.
    lb->clear();
    for (const std::string& l : lines) lb->addItem(qthost::FromAnsi(l));
  };
  fill(animLB, anims);
  fill(textLB, texts);
  fill(chaseLB, chasers);
}

TPhoneForm::TPhoneForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PhoneForm");
  setWindowTitle("   XSP imported phonenumbers");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  numbers = new QPlainTextEdit(this);
  numbers->setObjectName("Memo1");
  numbers->setReadOnly(true);
  numbers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  numbers->setMinimumSize(320, 260);
  layout->addWidget(numbers);
  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton("&Save to .csv", this);
  save->setObjectName("SaveButton");
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("CloseButton");
  buttons->addWidget(save);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, &TPhoneForm::onSave);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TPhoneForm::Fill(const std::vector<std::string>& lines) {
  // lines_ is the copy that onSave writes; the box shows the same lines joined by newlines, and is
  // empty for an empty vector.
  lines_ = lines;
  QStringList text;
  for (const std::string& l : lines) text << qthost::FromAnsi(l);
  numbers->setPlainText(text.join('\n'));
}

void TPhoneForm::onSave() {
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  // localtime_r turns the current time into the local date used for the proposed file name.
  localtime_r(&now, &date);
  const QString proposed = QString::fromStdString(app::TCardCommands::ProposedPhoneFileName(date));
  QFileDialog dialog(this, "Save phone numbers", ".", "csv (*.csv)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("csv");
  dialog.selectFile(proposed);
  // A cancelled dialog returns with the form still open; a failed save shows the error and keeps
  // it open; only success accepts.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const common::TStatus saved =
      app::TCardCommands::SavePhoneNumbers(qthost::ToPath(dialog.selectedFiles().first()), lines_);
  if (!saved) {
    QMessageBox::warning(this, "Problem:", qthost::FromAnsi(saved.Error()));
    return;
  }
  accept();
}
