/*
 * Shows the caller phone lines read-only and saves them as a CSV file. Fill keeps its own copy of
 * the lines in lines_, and onSave writes that copy, not the text in the editor.
 */
#include "card/phone_numbers_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "app/card_commands.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TPhoneNumbersDialog::TPhoneNumbersDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("PhoneForm");
  setWindowTitle("   XSP imported phonenumbers");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  numbers = new QPlainTextEdit(this);
  numbers->setObjectName("Memo1");
  // Attaches the field help for this box under the key "card.Memo1".
  fieldhelp::Explain(numbers, "card.Memo1");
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
  connect(save, &QPushButton::clicked, this, &TPhoneNumbersDialog::onSave);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TPhoneNumbersDialog::Fill(const std::vector<std::string>& lines) {
  lines_ = lines;
  QStringList text;
  for (const std::string& l : lines) text << qthost::FromAnsi(l);
  numbers->setPlainText(text.join('\n'));
}

void TPhoneNumbersDialog::onSave() {
  // The proposed file name comes from today's local date; localtime_r fills date from the current
  // time.
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  localtime_r(&now, &date);
  const QString proposed = QString::fromStdString(app::TCardCommands::ProposedPhoneFileName(date));
  QFileDialog dialog(this, "Save phone numbers", ".", "csv (*.csv)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("csv");
  dialog.selectFile(proposed);
  // Cancelling leaves the dialog open. A failed save shows the error and also leaves it open; only
  // a successful save closes it through accept.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const common::TStatus saved =
      app::TCardCommands::SavePhoneNumbers(qthost::ToPath(dialog.selectedFiles().constFirst()), lines_);
  if (!saved) {
    QMessageBox::warning(this, "Problem:", qthost::FromAnsi(saved.Error()));
    return;
  }
  accept();
}
