/*
 * Builds a fixed-layout progress panel as a child frame and implements the card progress interface
 * on it, turning each transfer step into widget changes and signals. Begin resets the panel to its
 * transfer layout and emits transferStarted; End hides it and emits transferEnded.
 * ShowWrittenToDrive turns the same panel into a result view with Eject and Close, and the next
 * Begin undoes that. Cancel, Eject and the two refresh calls reach the rest of the window only as
 * signals.
 */
#include "card/card_progress_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "window/qt_host.h"

TCardProgressPanel::TCardProgressPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("ProgressPanel");
  // The 321×161 panel sits at a fixed position in its parent, and its children are placed in
  // pixels inside it: the bars start at x 16 and are 289 wide, leaving 16 on each side.
  setGeometry(251, 239, 321, 161);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  writeLabel_ = new QLabel("Write in progress", this);
  writeLabel_->setObjectName("WIPLabel");
  writeLabel_->setGeometry(16, 16, 289, 24);
  writeLabel_->setAlignment(Qt::AlignCenter);
  QFont big = writeLabel_->font();
  big.setPointSize(12);
  big.setBold(true);
  writeLabel_->setFont(big);
  // Text roles turn red and background roles take the panel's own window colour, so the label
  // shows red on the panel background.
  QPalette red = writeLabel_->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    red.setColor(role, Qt::red);
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
    red.setColor(role, palette().color(QPalette::Window));
  writeLabel_->setPalette(red);
  actionLabel_ = new QLabel("converting", this);
  actionLabel_->setObjectName("ActionLabel");
  actionLabel_->setGeometry(16, 52, 289, 16);
  actionLabel_->setTextFormat(Qt::PlainText);
  // Each bar runs from 0 to 100 because SetProgress and SetTransfer take percentages.
  auto makeBar = [&](const char* name, int top) {
    auto* bar = new QProgressBar(this);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setGeometry(16, top, 289, 18);
    bar->setStyleSheet(
        "QProgressBar { border: 1px solid #404040; background: #606060; }"
        "QProgressBar::chunk { background: white; }");
    return bar;
  };
  progress_ = makeBar("Progress", 84);
  transfer_ = makeBar("FSIOProgress", 116);
  // A write can be stopped: it then ends as a failed one, with a cleared header.
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelWriteButton");
  cancel_->setGeometry(123, 136, 75, 22);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // The button disables itself after one click, so cancelRequested fires only once until
    // ShowCancel(true) enables it again.
    cancel_->setEnabled(false);
    Q_EMIT cancelRequested();
  });
  // The end of a write onto a card in a reader: take it out safely, or just close.
  eject_ = new QPushButton("Eject", this);
  eject_->setObjectName("EjectCardButton");
  // Eject at x 78 and Close at x 168 share Cancel's row; Cancel at 123 with width 75 is centred on
  // the 321-wide panel.
  eject_->setGeometry(78, 136, 75, 22);
  close_ = new QPushButton("Close", this);
  close_->setObjectName("CloseProgressButton");
  close_->setGeometry(168, 136, 75, 22);
  for (QPushButton* button : {eject_, close_}) button->hide();
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  connect(eject_, &QPushButton::clicked, this, [this] {
    hide();
    Q_EMIT ejectRequested();
  });
  hide();
}

void TCardProgressPanel::ShowWrittenToDrive(const QString& result) {
  writeLabel_->setText("Written");
  writeLabel_->show();
  // The action label grows from 16 to 76 pixels high and wraps, so a long result fits in the space
  // the bars used; the tooltip carries the same text.
  actionLabel_->setWordWrap(true);
  actionLabel_->setGeometry(16, 52, 289, 76);
  actionLabel_->setText(result);
  actionLabel_->setToolTip(result);
  progress_->hide();
  transfer_->hide();
  eject_->show();
  close_->show();
  show();
  raise();
}

void TCardProgressPanel::SetWriteLabelVisible(bool visible) { writeLabel_->setVisible(visible); }

void TCardProgressPanel::ShowCancel(bool shown) {
  cancel_->setEnabled(shown);
  cancel_->setVisible(shown);
}

// Emits transferStarted, then undoes ShowWrittenToDrive: it hides Eject and Close, restores the
// one-line action label, clears its tooltip and shows both bars.
void TCardProgressPanel::Begin() {
  Q_EMIT transferStarted();
  for (QPushButton* button : {eject_, close_}) button->hide();
  actionLabel_->setWordWrap(false);
  actionLabel_->setGeometry(16, 52, 289, 16);
  actionLabel_->setToolTip({});
  progress_->show();
  transfer_->show();
  actionLabel_->setText("converting");
  show();
  raise();
  writeLabel_->show();
}

void TCardProgressPanel::SetWorkLabel(const std::string& text) {
  writeLabel_->setText(qthost::FromAnsi(text));
}
void TCardProgressPanel::SetAction(const std::string& text) { actionLabel_->setText(qthost::FromAnsi(text)); }
void TCardProgressPanel::SetProgress(int percent) { progress_->setValue(percent); }
void TCardProgressPanel::SetTransfer(int percent) { transfer_->setValue(percent); }
void TCardProgressPanel::ProcessEvents() { QCoreApplication::processEvents(); }

// The bars go back to 0 so the next Begin starts empty; End does not change Cancel, which only
// ShowCancel shows or hides.
void TCardProgressPanel::End() {
  writeLabel_->hide();
  progress_->setValue(0);
  transfer_->setValue(0);
  hide();
  Q_EMIT transferEnded();
}

// Both refresh requests become signals for whoever shows the chaser lists and the pad.
void TCardProgressPanel::RefreshChaserEditor() { Q_EMIT showRewritten(); }
void TCardProgressPanel::RefreshPad() { Q_EMIT slotsRewritten(); }
