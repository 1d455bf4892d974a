/*
 * Shows a card's animations and texts as a preview, reading their frames straight from the card
 * through the controller's core, and saves the selected one as an ILDA file. The constructor adds
 * a hint label and an export button to the inherited contents layout and links list selection to
 * Play. Play always runs Stop first, so the preview player lets go of frames_ before they are
 * filled again. kind_ and slot_ record what is playing, and onExport reads the card again from
 * those two values rather than from frames_. Closing the dialog, changing the drive and Refresh
 * all stop the preview.
 */
#include "card/card_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/card_commands.h"
#include "app/card_playback.h"
#include "app/ilda_export.h"
#include "app/xsp_core.h"
#include "card/card_controller.h"
#include "pad/display.h"
#include "window/qt_host.h"

TCardPage::TCardPage(TCardController& cards, std::string driveName, QWidget* parent)
    : TCardContentsDialog(parent), cards_(cards), drive_(std::move(driveName)) {
  setObjectName("CardPage");
  setWindowTitle("  CF-Card " + qthost::FromPath(drive_));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  hint_ = new QLabel(this);
  hint_->setObjectName("CardPageHint");
  hint_->setWordWrap(true);
  export_ = new QPushButton("Export as ILDA\u2026", this);
  export_->setObjectName("ExportIldaButton");
  export_->setEnabled(false);
  // The inherited layout is used as a vertical box: the hint goes in at index 1 and the button at
  // index 2, just after the first item.
  auto* box = qobject_cast<QVBoxLayout*>(layout());
  box->insertWidget(1, hint_);
  box->insertWidget(2, export_, 0, Qt::AlignLeft);
  // Tab comes to the button below the lists before the dialog's Close.
  setTabOrder(chaserList, export_);
  connect(export_, &QPushButton::clicked, this, &TCardPage::onExport);
  // One selection across the lists: picking in one clears the other.
  connect(animList, &QListWidget::currentRowChanged, this, [this](int row) {
    // Setting the other list's row to -1 fires that list's handler with -1, and this early return
    // stops it from touching playback, so the two handlers don't set each other off.
    if (row < 0) return;
    textList->setCurrentRow(-1);
    Play(TKind::Anim, row);
  });
  connect(textList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    animList->setCurrentRow(-1);
    Play(TKind::Text, row);
  });
  // The preview must not play frames that go away with the page.
  connect(this, &QDialog::finished, this, &TCardPage::Stop);
}

bool TCardPage::Refresh() {
  // The preview stops before the lists are read again, so nothing plays from an entry that may no
  // longer be listed.
  Stop();
  const auto contents = cards_.Core().CardContents(drive_);
  if (!contents) {
    // The controller shows the read failure, and the lists keep their previous entries.
    cards_.ReportReadFailure(contents);
    return false;
  }
  Fill(contents->anims, contents->texts, contents->chasers);
  hint_->setText(contents->emptyShow ? card::kNoShow
                                     : "Select an animation or a text to play it as the player will");
  return true;
}

QString TCardPage::Hint() const { return hint_->text(); }

void TCardPage::Stop() {
  cards_.Core().Player()->StopPreview(frames_);
  frames_.Drop();
  kind_ = TKind::None;
  slot_ = -1;
  export_->setEnabled(false);
}

void TCardPage::Play(TKind kind, int slot) {
  // The core's stopPreview runs first; the page's Stop then drops frames_, resets kind_ and slot_
  // and disables export before frames_ is refilled.
  cards_.Core().stopPreview();
  Stop();
  fsio::TCardIo& io = cards_.Core().Cards().CardIo();
  const common::TResult<std::string> read = kind == TKind::Anim
                                                ? app::CardAnimFrames(io, drive_, slot, frames_)
                                                : app::CardTextFrames(io, drive_, slot, frames_);
  // On a failed read the display is blanked and the error replaces the hint; kind_ is still None
  // from Stop, so export stays disabled.
  if (!read) {
    frames_.Drop();
    cards_.Display()->Blank();
    hint_->setText(qthost::FromAnsi(read.Error()));
    return;
  }
  const std::string& name = *read;
  frames_.name = name;
  kind_ = kind;
  slot_ = slot;
  export_->setEnabled(true);
  // The slot is zero-based and shown one-based: row 0 of the animation list reads "Animation 1
  // (name): N frames from the card".
  hint_->setText(QString("%1 %2 (%3): %4 frames from the card")
                     .arg(kind == TKind::Anim ? "Animation" : "Text")
                     .arg(slot + 1)
                     .arg(qthost::FromAnsi(name))
                     .arg(frames_.FrameCount()));
  TDisplay* d = cards_.Display();
  cards_.Core().Player()->Preview(frames_, d, d->width(), d->height());
}

void TCardPage::onExport() {
  // Export reads the slot from the card again. The proposed name uses the kind and the one-based
  // slot, so the third text suggests "text3.ild".
  if (kind_ == TKind::None) return;
  const QString proposed = QString("%1%2.ild").arg(kind_ == TKind::Anim ? "anim" : "text").arg(slot_ + 1);
  const QString out = QFileDialog::getSaveFileName(this, "Export as ILDA", proposed, "Ilda-files (*.ild)");
  // An empty name means the save dialog was cancelled.
  if (out.isEmpty()) return;
  const std::filesystem::path file = qthost::ToPath(out);
  fsio::TCardIo& io = cards_.Core().Cards().CardIo();
  const common::TStatus exported =
      kind_ == TKind::Anim ? app::ExportCardAnim(io, drive_, slot_, file, anim::TIldaFormat::TrueColour2D)
                           : app::ExportCardText(io, drive_, slot_, file, anim::TIldaFormat::TrueColour2D);
  // On failure a warning appears and the hint keeps its previous text.
  if (!exported) {
    QMessageBox::warning(this, app::kCardProblemCaption,
                         qthost::FromAnsi("Cannot export as ILDA: " + exported.Error()));
    return;
  }
  hint_->setText("Exported " + out);
}

void TCardPage::SetDriveName(const std::string& driveName) {
  // The frames came from the old drive, so they stop first; the lists change only on the next
  // Refresh.
  Stop();
  drive_ = driveName;
  setWindowTitle("  CF-Card " + qthost::FromPath(drive_));
}
