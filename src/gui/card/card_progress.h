/*
 * Passes the card commands' progress calls straight to the main window's private widgets, which
 * this class can reach because it is nested in TMainWindow. Begin and End bracket a transfer.
 * Begin sets transferring_, tells the pad, disables the menu bar and shows the panel. End undoes
 * each of those steps, resets both bars to 0 and then calls TransferEnded.
 */
#pragma once
// The main window's progress panel as the card commands see it.

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "window/main_window.h"

/// The progress panel as the card commands see it.
class TMainWindow::TCardProgressView : public app::ICardProgress {
 public:
  explicit TCardProgressView(TMainWindow& w) : w_(w) {}
  void Begin() override {
    w_.transferring_ = true;
    w_.pad_->SetTransferRunning(true);
    // With the menu bar disabled, no other menu command can start until End enables it again.
    w_.menuBar()->setEnabled(false);
    w_.actionLabel_->setText("converting");
    w_.progressPanel_->show();
    w_.progressPanel_->raise();
    w_.writeLabel_->show();
  }
  void SetWorkLabel(const std::string& text) override { w_.writeLabel_->setText(qthost::FromAnsi(text)); }
  void SetAction(const std::string& text) override { w_.actionLabel_->setText(qthost::FromAnsi(text)); }
  void SetProgress(int percent) override { w_.progress_->setValue(percent); }
  void SetTransfer(int percent) override { w_.fsioProgress_->setValue(percent); }
  // Lets Qt repaint the bars and labels while a transfer runs on the GUI thread.
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void End() override {
    w_.transferring_ = false;
    w_.pad_->SetTransferRunning(false);
    w_.writeLabel_->hide();
    w_.progress_->setValue(0);
    w_.fsioProgress_->setValue(0);
    w_.progressPanel_->hide();
    w_.menuBar()->setEnabled(true);
    w_.TransferEnded();
  }
  void RefreshChaserEditor() override {
    // The chaser editor hook is optional; when it is unset, nothing is refreshed.
    if (w_.refreshChaserEditorHook) w_.refreshChaserEditorHook();
  }
  void RefreshPad() override { w_.RefreshPad(); }

 private:
  TMainWindow& w_;
};
