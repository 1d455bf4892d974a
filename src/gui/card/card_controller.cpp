#include "card/card_controller.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QToolButton>

#include "app/card_drives.h"
#include "app/card_summary.h"
#include "app/xsp_core.h"
#include "card/card_contents_dialog.h"
#include "card/card_drive_box.h"
#include "card/card_findings_dialog.h"
#include "card/card_page.h"
#include "card/card_progress_panel.h"
#include "card/card_reader.h"
#include "card/phone_numbers_dialog.h"
#include "window/session_controller.h"
#include "window/show_events.h"

namespace {
const char kProgramCaption[] = "   XSP Zephra";
const char kCardReadError[] = "Error while reading the CF card";
}  // namespace

TCardController::TCardController(app::TXspCore& core, TShowEvents& events, TSessionController& session,
                                 qthost::TMessageBoxes& messages, const TViews& views)
    : QObject(views.window),
      core_(core),
      events_(events),
      session_(session),
      messages_(messages),
      views_(views) {
  setObjectName("CardController");
  write_ = AddAction("writetoCFcard1", "&write to CF-card", &TCardController::onWrite);
  read_ = AddAction("readfromCFcard1", "&read from CF-card", &TCardController::onRead);
  contents_ = AddAction("showCFcardcontents1", "&show CF-card contents", &TCardController::onContents);
  verify_ = AddAction("verifyCFcard1", "&Verify CF-card", &TCardController::onVerify);
  cardPage_ = AddAction("cardPage1", "CF-card pa&ge\u2026", &TCardController::onCardPage);
  // Safe removal: the reader powered off or the card ejected (a loop device detached).
  eject_ = AddAction("ejectCard1", "&Eject card", &TCardController::onEject);
  rawFiles_ = AddAction("createrawfiles1", "&create raw files", &TCardController::onCreateRawFiles);
  // Ctrl+Shift+F9 is the window's own shortcut (it works wherever the focus
  // is); the item shows it and answers it only while the menu is open.
  phoneNumbers_ = AddAction("Phonenumbers1", "&Phone numbers\u2026", &TCardController::onPhoneNumbers);
  phoneNumbers_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
  phoneNumbers_->setShortcutContext(Qt::WidgetShortcut);
  auto* phone = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), views_.window);
  phone->setObjectName("PhoneShortcut");
  phone->setContext(Qt::WindowShortcut);
  connect(phone, &QShortcut::activated, this, &TCardController::onPhoneNumbers);

  connect(views_.imageButton, &QToolButton::clicked, this, &TCardController::onChooseImage);
  TCardProgressPanel* panel = views_.progress;
  connect(panel, &TCardProgressPanel::cancelRequested, this, &TCardController::CancelWrite);
  connect(panel, &TCardProgressPanel::ejectRequested, this, &TCardController::onEject);
  connect(panel, &TCardProgressPanel::transferStarted, this, [this] { events_.SetBusy(true); });
  connect(panel, &TCardProgressPanel::transferEnded, this, [this] { events_.SetBusy(false); });
  connect(panel, &TCardProgressPanel::showRewritten, &events_, &TShowEvents::Replaced);
  connect(panel, &TCardProgressPanel::slotsRewritten, &events_, &TShowEvents::SlotsChanged);
}

QAction* TCardController::AddAction(const char* name, const QString& text, void (TCardController::*slot)()) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, slot);
  return a;
}

void TCardController::AddTransferItems(QMenu* transfer) {
  transfer->addAction(write_);
  transfer->addAction(read_);
  transfer->addAction(contents_);
  transfer->addAction(verify_);
  transfer->addAction(cardPage_);
  transfer->addAction(eject_);
  transfer->addSeparator();
  transfer->addAction(rawFiles_);
  transfer->addSeparator();
  transfer->addAction(phoneNumbers_);
}

QString TCardController::Drive() const { return views_.driveBox->currentText(); }

void TCardController::ShowDrives(const fsio::TCardDriveList& list) {
  TCardDriveBox* box = views_.driveBox;
  box->clear();
  for (size_t i = 0; i < list.drives.size(); ++i) {
    QString caption, shortCaption;
    if (i < list.info.size()) {
      // "ZEPHRA — 64 MB — Generic CF Reader (/dev/sdb1) — mounted at /media/u/ZEPHRA"
      // in the list, "ZEPHRA (/dev/sdb1)" in the closed box.
      caption = QString::fromStdString(list.info[i].Caption());
      shortCaption = QString::fromStdString(list.info[i].Name());
    }
    box->AddDrive(qthost::FromPath(list.drives[i]), caption, shortCaption);
  }
  if (list.selected >= 0)
    box->setCurrentIndex(list.selected);
  else
    box->setEditText(QString());
}

void TCardController::CancelWrite() {
  // A request with no write running would stop the next one before it began.
  if (writing_) core_.Cards().RequestCancel();
}

void TCardController::RefreshDrives() { ShowDrives(core_.RefreshCardDrives()); }

void TCardController::FollowDriveChanges() {
  connect(this, &TCardController::drivesChanged, this, &TCardController::FollowDrives, Qt::QueuedConnection);
  // Without a disk service the list changes only when it is refreshed.
  (void)core_.WatchCardDrives([this] { Q_EMIT drivesChanged(); });
}

void TCardController::FollowDrives() {
  // The user's choice stays, whether it is listed still or typed in.
  QComboBox* box = views_.driveBox;
  const QString chosen = box->currentText();
  ShowDrives(core_.RefreshCardDrives());
  const int at = box->findText(chosen);
  if (at >= 0)
    box->setCurrentIndex(at);
  else if (!chosen.isEmpty())
    box->setEditText(chosen);
}

void TCardController::ReportReadFailure(const common::TStatus& failed) {
  std::string text = kCardReadError;
  if (!failed.Error().empty()) text += "\n" + failed.Error();
  messages_.ShowMessage(app::kCardProblemCaption, text);
}

bool TCardController::MayUnmount(const std::string& drive) {
  fsio::TCardIo& io = core_.Cards().CardIo();
  const fsio::TDriveInfo info = app::DescribeCardDrive(io, drive);
  if (!info.Mounted()) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption, QString::fromStdString(app::UnmountQuestion(info)),
                  QMessageBox::Yes | QMessageBox::No, views_.window);
  box.setObjectName("UnmountCardBox");
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return false;
  if (const common::TStatus unmounted = app::UnmountCardDrive(io, drive); !unmounted) {
    messages_.ShowMessage(app::kCardProblemCaption, unmounted.Error());
    return false;
  }
  return true;
}

bool TCardController::MayOverwrite(const std::string& drive) {
  // With no drive chosen there is no card to ask about: the write says so itself.
  if (drive.empty()) return true;
  const auto onCard = core_.Cards().ShowOnCard(drive);
  if (!onCard) {
    // A card that could not be read (held by another program at that moment,
    // say) may hold a show: it is not written as if it held none.
    messages_.ShowMessage(app::kCardProblemCaption, std::string(app::kCardWriteError) + "\n" + drive + ": " +
                                                        app::kCannotTellShow + onCard.Error() +
                                                        "; nothing written");
    return false;
  }
  if (!onCard->holdsShow) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption,
                  qthost::FromPath(app::TCardCommands::OverwriteQuestion(drive, *onCard)),
                  QMessageBox::Yes | QMessageBox::No, views_.window);
  box.setObjectName("OverwriteCardBox");
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TCardController::onWrite() {
  if (events_.Busy()) return;
  const std::string drive = qthost::ToPath(Drive());
  if (!MayUnmount(drive)) return;
  if (!MayOverwrite(drive)) {
    // What a write before left on the line is no word on this card.
    events_.Hint(QString());
    return;
  }
  QElapsedTimer clock;
  clock.start();
  views_.progress->ShowCancel(true);
  writing_ = true;
  const common::TStatus written = core_.WriteCard(drive, views_.progress);
  writing_ = false;
  views_.progress->ShowCancel(false);
  if (written) {
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const QString result =
        qthost::FromAnsi(app::WriteSummary(core_.Document(), core_.Cards().LastWriteReport())) + " to " +
        Drive() + QString(" in %1 s").arg(seconds, 0, 'f', 1);
    events_.Hint(result);
    // A card in a reader is flushed and verified now: offer to take it out safely.
    if (app::IsRemovableCardDrive(drive)) views_.progress->ShowWrittenToDrive(result);
  } else if (core_.Cards().Cancelled()) {
    // Once the write had begun, the card was left with an empty show rather than half of one.
    events_.Hint(core_.Cards().LastWriteReport().cleared
                     ? "Cancelled: " + Drive() + " holds an empty show now; write again to put the show on it"
                     : QString("Cancelled: the card was not touched"));
  }
  events_.NoteModified();
}

void TCardController::onRead() {
  if (events_.Busy() || !session_.AskToSaveChanges()) return;
  app::TShowAction action = core_.BeginAction("read from CF-card");
  if (const common::TStatus read = core_.ReadCard(qthost::ToPath(Drive()), views_.progress); !read) {
    events_.Failed(action);
    ReportReadFailure(read);
  } else {
    events_.Done(action);
    events_.Hint(QString::fromStdString(app::ReadSummary(core_.Document())) + " from " + Drive());
  }
  events_.NoteModified();
}

void TCardController::onContents() {
  if (events_.Busy()) return;
  const auto contents = core_.CardContents(qthost::ToPath(Drive()), views_.progress);
  if (!contents) {
    ReportReadFailure(contents);
    return;
  }
  TCardContentsDialog dialog(views_.window);
  if (contents->emptyShow)
    dialog.Fill({card::kNoShow}, {}, {});
  else
    dialog.Fill(contents->anims, contents->texts, contents->chasers);
  dialog.exec();
}

void TCardController::onVerify() {
  if (!events_.Busy()) ShowCardVerification(views_.window, core_.Cards().CardIo(), qthost::ToPath(Drive()));
}

void TCardController::onCardPage() {
  if (events_.Busy()) return;
  const std::string drive = qthost::ToPath(Drive());
  // One page: the open one brought up to date and to the front.
  if (page_)
    page_->SetDriveName(drive);
  else
    page_ = new TCardPage(*this, drive, views_.window);
  if (!page_->Refresh()) {
    page_->close();
    return;
  }
  page_->show();
  page_->raise();
  page_->activateWindow();
}

void TCardController::onEject() {
  if (events_.Busy()) return;
  const common::TResult<std::string> ejected =
      app::EjectCardDrive(core_.Cards().CardIo(), qthost::ToPath(Drive()));
  if (ejected)
    events_.Hint(QString::fromStdString(*ejected));
  else
    messages_.ShowMessage(app::kCardProblemCaption, ejected.Error());
}

void TCardController::onCreateRawFiles() {
  if (events_.Busy()) return;
  // A file that cannot be written was shown as a message already.
  (void)core_.CreateRawFiles(views_.progress);
}

void TCardController::onPhoneNumbers() {
  TPhoneNumbersDialog dialog(views_.window);
  dialog.Fill(core_.Cards().PhoneLines());
  dialog.exec();
}

void TCardController::onChooseImage() {
  const QString file = QFileDialog::getOpenFileName(views_.window, "Card image file", QString(),
                                                    "Card images (*.img *.bin *.raw);;All files (*)");
  if (file.isEmpty()) return;
  views_.driveBox->setEditText(file);
}
