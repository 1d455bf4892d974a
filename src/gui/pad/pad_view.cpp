// The pad of the main window: the view over the pad model, the function keys
// and the preview they start.
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include "card/card_progress_panel.h"
#include "pad/display.h"
#include "pad/laser_output_controller.h"
#include "pad/pad_overlay.h"
#include "pad/pad_widgets.h"
#include "pages/editor_pages.h"
#include "window/main_window.h"
#include "window/show_events.h"

using editors::TFunctionButton;
using editors::TPadMode;

void TMainWindow::StopPreview() { Player().StopPreview(core_->Document().Anim(0)); }

void TMainWindow::SwitchMode(TPadMode mode) {
  if (!pad_->SetMode(mode)) return;
  if (QWidget* page = NotebookPage(mode)) notebook_->setCurrentWidget(page);
  ShowPadState();
}

void TMainWindow::RefreshPad() {
  pad_->Refresh();
  ShowPadState();
}

void TMainWindow::ShowPadState() {
  // The blink timer calls here too: whether the show is modified is looked at on every tick.
  events_->NoteModified();
  for (int i = 0; i < 64; ++i) {
    const TKey& key = slotKeys_[static_cast<size_t>(i)];
    key.caption->setText(qthost::FromAnsi(pad_->Caption(i)));
    key.light->SetOn(pad_->LightOn(i));
  }
  for (size_t k = 0; k < functionOrder_.size() && k < size_t(editors::kFunctionButtonCount); ++k)
    functionKeys_[functionOrder_[k]].light->SetOn(pad_->Light(static_cast<TFunctionButton>(k)).on);
  if (Busy()) progressPanel_->SetWriteLabelVisible(pad_->WriteLabelVisible());
}

void TMainWindow::onBlinkTimer() {
  blinkTimer_->stop();
  blinkTimer_->setInterval(pad_->BlinkTick());
  ShowPadState();
  blinkTimer_->start();
}

void TMainWindow::onPadPressed(QPoint p) {
  if (Busy()) return;
  const editors::TPadPress press = pad_->Click(p.x(), p.y());
  ShowPadState();
  document::TShowDocument& doc = core_->Document();
  switch (press.action) {
    case editors::TPadPress::Action::PreviewAnim:
      Player().Preview(doc.Anim(press.slot), display_, display_->width(), display_->height());
      ShowPreviewError(doc.Anim(press.slot));
      break;
    case editors::TPadPress::Action::PreviewText:
      // The running text must not change under a thread still playing it.
      Player().StopPreview(core_->RunningText());
      core_->RunningText().text = press.text;
      Player().Preview(core_->RunningText(), display_, display_->width(), display_->height());
      break;
    case editors::TPadPress::Action::None:
      break;
  }
}

void TMainWindow::onFunctionKey(int k) {
  if (Busy()) return;
  switch (static_cast<TFunctionButton>(k)) {
    case TFunctionButton::Anim:
      SwitchMode(TPadMode::Anims);
      break;
    case TFunctionButton::Text:
      SwitchMode(TPadMode::Texts);
      break;
    case TFunctionButton::Beam:
      SwitchMode(TPadMode::Beams);
      break;
    case TFunctionButton::Chaser:
      SwitchMode(TPadMode::Chasers);
      break;
    case TFunctionButton::Shift:
      pad_->ToggleShift();
      ShowLowerBlock(pad_->ShownButtons() == 64);
      ShowPadState();
      break;
    case TFunctionButton::Loop:
      pad_->ToggleLoop();
      Player().SetLoop(pad_->LoopFlag());
      ShowPadState();
      break;
    case TFunctionButton::Preview:
      laser_->Toggle();
      ShowPadState();
      break;
    case TFunctionButton::Esc:
      pad_->Escape();
      display_->Blank();
      ShowPadState();
      break;
    case TFunctionButton::Pos:
    case TFunctionButton::Size:
    case TFunctionButton::Prog:
      pages_->OpenPosSize();
      break;
    case TFunctionButton::DMX:
      pages_->OpenDmxValues();
      break;
    default:
      // The player's other keys do nothing in the editor.
      break;
  }
}

void TMainWindow::onPreviewFile(const QString& path) {
  if (Busy()) return;
  StopPreview();
  // A new file: the frames of the last one go, the new ones load on preview.
  Player().StopPreview(filePreview_);
  filePreview_.filename = qthost::ToPath(path);
  Player().Preview(filePreview_, display_, display_->width(), display_->height());
  ShowPreviewError(filePreview_);
  // A damaged file plays what it kept; say what it lost.
  if (!filePreview_.warnings.empty()) ShowHint(qthost::FromAnsi(filePreview_.warnings.front()));
}

void TMainWindow::ShowPreviewError(const anim::TAnimSlot& anim) {
  // An unused slot has nothing to show and nothing to report.
  if (anim.loaded || anim.raw || anim.filename.empty()) return;
  const std::string why = anim.LoadError().empty() ? "cannot be read" : anim.LoadError();
  ShowHint(qthost::FromPath(std::filesystem::path(anim.filename).filename().string()) + ": " +
           qthost::FromAnsi(why));
}

std::optional<std::string> TMainWindow::LocateFrameFile(const std::string& fileName,
                                                        const std::string& filter) {
  // "Framelist|*.fla; *.flx; *.flc" becomes "Framelist (*.fla *.flx *.flc)".
  QString qtFilter = qthost::FromAnsi(filter);
  const int bar = qtFilter.indexOf('|');
  if (bar >= 0)
    qtFilter = qtFilter.left(bar) + " (" + qtFilter.mid(bar + 1).replace(";", " ").simplified() + ")";
  QFileDialog dialog(this, anim::kFrameFileDialogTitle, QString(), qtFilter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(qthost::FromPath(fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::string();
  return qthost::ToPath(files.first());
}
