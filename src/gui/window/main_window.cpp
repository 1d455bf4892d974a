#include "window/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <future>

#include "card/card_controller.h"
#include "card/card_drive_box.h"
#include "card/card_progress_panel.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "pad/display.h"
#include "pad/laser_output_controller.h"
#include "pad/pad_overlay.h"
#include "pad/pad_widgets.h"
#include "pages/editor_pages.h"
#include "pages/file_browser.h"
#include "transfer/fsio_drives.h"
#include "widgets/field_help_ui.h"
#include "widgets/hint_label.h"
#include "widgets/pictures.h"
#include "window/session_controller.h"
#include "window/show_events.h"
#include "window/ui_invoker.h"
#include "window/undo_controller.h"

namespace {

const QColor kWindowColour(74, 74, 74);
const QColor kSilver(192, 192, 192);

struct TKeyPlace {
  const char* name;
  int left, top, width, height;
  const char* hint;
};

// The player's function keys, in the order they are created.
constexpr TKeyPlace kFunctionKeys[] = {
    {"SBAnim", 6, 114, 40, 40, "Anim"},
    {"SBText", 46, 114, 40, 40, "Text"},
    {"SBBeam", 86, 114, 40, 40, "Beam"},
    {"SBChase", 126, 114, 40, 40, "Chaser"},
    {"SBSpeed", 182, 114, 40, 40, "Speed"},
    {"SBPicRepeat", 222, 114, 40, 40, "PicRep"},
    {"SBReserve", 262, 114, 40, 40, "ScanSet"},
    {"SBAuto", 6, 174, 40, 40, "Auto"},
    {"SBAux", 46, 174, 40, 40, "Aux"},
    {"SBMan", 86, 174, 40, 40, "Man"},
    {"SBDMX", 143, 174, 40, 40, "DMX"},
    {"SBPreview", 182, 174, 40, 40, "Preview"},
    {"SBProg", 222, 174, 40, 40, "Prog"},
    {"SBMenu", 262, 174, 40, 40, "Menu"},
    {"SBEsc", 579, 27, 40, 40, "Esc"},
    {"SBplus", 619, 27, 40, 40, "+"},
    {"SBDel", 659, 27, 40, 40, "Del"},
    {"SBleft", 579, 67, 40, 40, "<-"},
    {"SBE", 619, 67, 40, 40, ""},
    {"SBRight", 659, 67, 40, 40, "->"},
    {"SBminus", 619, 107, 40, 40, "-"},
    {"SBPos", 580, 172, 40, 40, "Pos"},
    {"SBSize", 660, 172, 40, 40, "Size"},
    {"SBLoop", 775, 238, 80, 46, "Loop"},
    {"SBShift", 775, 285, 80, 46, "Shift"},
    {"SBPause", 775, 338, 80, 46, "Pause"},
    {"SBBeat", 775, 384, 80, 46, "Beat"},
    {"SpeedButton2", 10, 10, 70, 40, ""},
};

constexpr int kRowTops[4] = {239, 285, 339, 385};
constexpr int kColumnLefts[16] = {7, 53, 99, 145, 199, 245, 291, 337, 391, 437, 483, 529, 583, 629, 675, 721};

// The player's front: everything above the hint line keeps this size and place.
constexpr int kFrontHeight = 431;
constexpr int kHintHeight = 25;
const QSize kMinimumClient(860, 616);

/// The client area: the front stays put, the hint line and the editors below
/// follow its size.
class TClientArea : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QSize)> onResize;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResize) onResize(size());
  }
};

QString SelName(int n) { return QString("Sel%1").arg(n, 2, 10, QChar('0')); }

void SetTextColour(QWidget* w, const QColor& text, const QColor& ground) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::ButtonText, text);
  pal.setColor(QPalette::Window, ground);
  pal.setColor(QPalette::Base, ground);
  pal.setColor(QPalette::Button, ground);
  w->setPalette(pal);
}

}  // namespace

namespace {
app::TCoreSetup Setup(const std::filesystem::path& configDir, const std::filesystem::path& startDir,
                      const std::vector<std::filesystem::path>& pluginDirs, const fsio::TDriveRoots& roots) {
  app::TCoreSetup setup;
  setup.configDir = configDir;
  setup.startDir = startDir;
  setup.pluginDirs = pluginDirs;
  setup.driveRoots = roots;
  // A fake block device tree (the tests') is the only view of the drives there is.
  if (roots.sys != fsio::TDriveRoots{}.sys) setup.driveService = {};
  setup.pps = 18000;  // the position of the hidden PPSTrackBar
  return setup;
}
}  // namespace

TMainWindow::TMainWindow(const std::filesystem::path& configDir, const std::filesystem::path& startDir,
                         const std::vector<std::filesystem::path>& pluginDirs,
                         const fsio::TDriveRoots& driveRoots, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint),
      startDir_(startDir) {
  setObjectName("XSPmain");
  setWindowTitle("   XSP Zephra");
  QFont f;
  f.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
  f.setStyleHint(QFont::SansSerif);
  f.setPointSize(8);
  setFont(f);

  // The core starts up on a second thread while the front is built here: the
  // show, the settings (all but the start mode), the drive list, the RIYA
  // probe, the plug-ins of the plug-in folders and the start-up glyph set;
  // then the front panel's two pictures are drawn. Nothing of it is seen
  // before the window shows, and messages wait for this thread.
  struct TStarted {
    std::unique_ptr<app::TXspCore> core;
    QImage background, logo;
  };
  auto starting =
      std::async(std::launch::async, [this, setup = Setup(configDir, startDir, pluginDirs, driveRoots)] {
        TStarted started;
        started.core = std::make_unique<app::TXspCore>(setup, &heldMessages_);
        started.core->StartUp();
        started.background = pictures::BackgroundImage();
        started.logo = pictures::LogoImage();
        return started;
      });
  BuildLayout();
  TStarted started = starting.get();
  core_ = std::move(started.core);
  heldMessages_.Release();
  frontPicture_->setPixmap(QPixmap::fromImage(std::move(started.background)));
  logoPicture_->setPixmap(QPixmap::fromImage(std::move(started.logo)));
  const options::TProgramSettings& settings = core_->Options().Values();

  // The preview draws on this thread through a blocking call that a stop
  // releases (see TUiInvoker).
  invoker_ = new TUiInvoker(this);
  preview::TUiThreadCalls ui;
  ui.runSync = [inv = invoker_](const std::function<void()>& work) { return inv->Call(work); };
  ui.beginStop = [inv = invoker_] { inv->BeginStop(); };
  ui.endStop = [inv = invoker_] { inv->EndStop(); };
  core_->AttachPreview(std::move(ui));

  // Found or not, the RIYA library is never reported; it only makes "Preview" blink.
  const bool riya = core_->RiyaAvailable();
  pad_ = std::make_unique<editors::TPadModel>(core_->Document(), settings.shift, riya);
  pad_->onStopPreview = [this] { StopPreview(); };
  pad_->refreshChaserEditorHook = [this] {
    if (pages_) pages_->RefreshChaserEditor();
  };
  // The slot grids, the chaser editor, the dialogs and the commands.
  BuildControllers();

  BuildMenus();
  setAcceptDrops(true);  // session files from a file manager
  // The size the window was left at (never below the player's 860 x 616),
  // maximised again when it was.
  const options::TWindowPlacement& placement = settings.window;
  normalClientSize_ = QSize(placement.width, placement.height).expandedTo(kMinimumClient);
  resize(normalClientSize_.width(), normalClientSize_.height() + menuBar()->sizeHint().height());
  if (placement.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  hintLabel_->ShowMessage(QString());

  // The drives StartUp listed; the options dialog has them listed again, and
  // cards coming and going (or mounted and unmounted) show up as it happens.
  cards_->ShowDrives(core_->CardDrives());
  cards_->FollowDriveChanges();

  fpsSpin_->setValue(settings.fps);
  Player().SetFrameRate(fpsSpin_->value());
  connect(fpsSpin_, &QSpinBox::valueChanged, this, &TMainWindow::onFrameRateChanged);

  ShowLowerBlock(pad_->ShownButtons() == 64);
  for (size_t k = 0; k < functionOrder_.size(); ++k) {
    connect(functionKeys_[functionOrder_[k]].button, &QAbstractButton::clicked, this,
            [this, k] { onFunctionKey(static_cast<int>(k)); });
  }

  // Frame files load with progress on the transfer bar; a file that moved is
  // looked for with the user.
  anim::TFrameLoadHooks loadHooks;
  loadHooks.progress = [this](int percent) {
    progressPanel_->SetTransfer(percent);
    QCoreApplication::processEvents();
  };
  loadHooks.locate = [this](const std::string& fileName, const std::string& filter) {
    return LocateFrameFile(fileName, filter);
  };
  core_->SetFrameLoadHooks(std::move(loadHooks));
  filePreview_.name = "Preview";

  // The folder the browser was left at, when it is still there.
  fileBrowser_->SetDirectory(QString::fromStdString(startDir_.string()));
  if (!settings.browseFolder.empty()) fileBrowser_->SetDirectory(qthost::FromPath(settings.browseFolder));
  connect(fileBrowser_, &TFileBrowser::PreviewRequested, this, &TMainWindow::onPreviewFile);

  connect(padOverlay_, &TPadOverlay::hintWanted, this, [this](QPoint p, QPoint global) {
    const auto hint = pad_->HintAt(p.x(), p.y());
    if (hint && !hint->empty())
      QToolTip::showText(global, qthost::FromAnsi(*hint), padOverlay_);
    else
      QToolTip::hideText();
  });
  connect(padOverlay_, &TPadOverlay::Pressed, this, &TMainWindow::onPadPressed);

  blinkTimer_ = new QTimer(this);
  blinkTimer_->setObjectName("BlinkTimer");
  blinkTimer_->setSingleShot(true);
  blinkTimer_->setInterval(editors::TPadModel::kDarkMs);
  connect(blinkTimer_, &QTimer::timeout, this, &TMainWindow::onBlinkTimer);

  // The start mode, read last.
  switch (core_->StartMode()) {
    case options::TStartMode::Anim:
      SwitchMode(editors::TPadMode::Anims);
      break;
    case options::TStartMode::Text:
      SwitchMode(editors::TPadMode::Texts);
      break;
    case options::TStartMode::Beam:
      SwitchMode(editors::TPadMode::Beams);
      break;
    case options::TStartMode::Chaser:
      SwitchMode(editors::TPadMode::Chasers);
      break;
    case options::TStartMode::None:
      ShowPadState();
      break;
  }
  blinkTimer_->start();

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - QPoint(width() / 2, height() / 2));
  }
}

TMainWindow::~TMainWindow() {
  // The preview thread must end before the widgets it draws on go away.
  if (core_) {
    core_->StopWatchingCardDrives();  // no call from the watch's thread after this
    core_->DetachPreview();
    core_->SetFrameLoadHooks({});
  }
  // The views and the feature owners work on the show: they go while it is
  // still there. An editor that closes on the way writes into the live show,
  // and nobody hears of it any more.
  if (events_) events_->blockSignals(true);
  blinkTimer_->stop();
  delete takeCentralWidget();
  delete pages_;
  delete laser_;
  delete cards_;
  delete undo_;
  delete session_;
  delete events_;
}

void TMainWindow::BuildControllers() {
  events_ = new TShowEvents(*core_, this);
  session_ = new TSessionController(*core_, *events_, messages_, *this);
  undo_ = new TUndoController(*core_, *events_, this);
  TCardController::TViews cardViews;
  cardViews.window = this;
  cardViews.driveBox = cardDriveBox_;
  cardViews.imageButton = cardImageButton_;
  cardViews.progress = progressPanel_;
  cardViews.display = display_;
  cards_ = new TCardController(*core_, *events_, *session_, messages_, cardViews);
  laser_ = new TLaserOutputController(*core_, *pad_, this);
  connect(laser_, &TLaserOutputController::outputReset, display_, &TDisplay::Blank);
  connect(laser_, &TLaserOutputController::deviceAbsent, events_, &TShowEvents::Hint);
  connect(laser_, &TLaserOutputController::presenceChanged, events_, &TShowEvents::Hint);
  connect(laser_, &TLaserOutputController::presenceChanged, this, &TMainWindow::ShowPadState);

  TEditorPages::TViews pageViews;
  pageViews.window = this;
  pageViews.notebook = notebook_;
  pageViews.anims = notebookPages_[0];
  pageViews.texts = notebookPages_[1];
  pageViews.beams = notebookPages_[2];
  pageViews.chaser = notebookPages_[3];
  pageViews.files = fileBrowser_;
  pageViews.padOverlay = padOverlay_;
  pageViews.hint = hintLabel_;
  pages_ = new TEditorPages(*core_, *events_, *pad_, *session_, messages_, pageViews, startDir_, this);

  // The pad and the screen follow the show, after the pages have shown it.
  connect(events_, &TShowEvents::showChanged, this, &TMainWindow::ShowPadState);
  connect(events_, &TShowEvents::showEdited, this, &TMainWindow::ShowPadState);
  connect(events_, &TShowEvents::slotsChanged, this, &TMainWindow::RefreshPad);
  auto showAgain = [this] {
    display_->Blank();
    RefreshPad();
  };
  connect(events_, &TShowEvents::showReplaced, this, showAgain);
  connect(events_, &TShowEvents::stateRestored, this, showAgain);
  connect(events_, &TShowEvents::hintRequested, this, &TMainWindow::ShowHint);
  // A result of the show before (a card write's) does not stay beside another one.
  connect(events_, &TShowEvents::showReplaced, this, [this] { ShowHint(QString()); });
  connect(events_, &TShowEvents::busyChanged, this, &TMainWindow::onBusyChanged);
  session_->UpdateTitle();
}

void TMainWindow::onBusyChanged(bool busy) {
  pad_->SetTransferRunning(busy);
  menuBar()->setEnabled(!busy);
  if (busy || !closePending_) return;
  // After the command has returned, not from inside it.
  QTimer::singleShot(0, this, [this] {
    if (closePending_ && !Busy()) close();
  });
}

void TMainWindow::ShowHint(const QString& text) { hintLabel_->ShowMessage(text); }

bool TMainWindow::Busy() const { return events_->Busy(); }

void TMainWindow::CloseOnSignal() {
  cards_->CancelWrite();
  // A second signal while the question is open asks nothing more.
  if (closingOnSignal_) return;
  closingOnSignal_ = true;
  close();
  closingOnSignal_ = false;
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (Busy()) {
    // A card transfer lets events through and must run to its end; the
    // window closes once it has ended.
    closePending_ = true;
    ShowHint("XSP closes when the card transfer has ended");
    return;
  }
  closePending_ = false;
  if (!session_->AskToSaveChanges()) return;
  WriteExitSettings();
  StopPreview();
  blinkTimer_->stop();
  event->accept();
}

namespace {

// The session file a drag carries: exactly one local file named *.kvs.
QString SessionFileOfDrag(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString file = urls.front().toLocalFile();
  return file.endsWith(".kvs", Qt::CaseInsensitive) ? file : QString();
}

}  // namespace

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!SessionFileOfDrag(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!SessionFileOfDrag(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  const QString file = SessionFileOfDrag(event->mimeData());
  if (file.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The question and the load come after the drag has ended, so that the
  // application the file came from is not held while the user answers.
  QTimer::singleShot(0, this, [this, file] { session_->OpenDroppedFile(file); });
}

void TMainWindow::BuildLayout() {
  auto* client = new TClientArea(this);
  client_ = client;
  client_->setObjectName("ClientArea");
  client_->setMinimumSize(kMinimumClient);
  client_->resize(kMinimumClient);
  client_->setAutoFillBackground(true);
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, kWindowColour);
  client_->setPalette(pal);
  setCentralWidget(client_);

  // The pictures come with the core's start-up.
  frontPicture_ = new QLabel(client_);
  frontPicture_->setObjectName("Image2");
  frontPicture_->setGeometry(0, 1, 860, 430);
  logoPicture_ = new QLabel(client_);
  logoPicture_->setObjectName("Image1");
  logoPicture_->setGeometry(68, 10, 250, 114);
  logoPicture_->setAttribute(Qt::WA_TranslucentBackground);

  // The small black screen.
  auto* screen = new QFrame(client_);
  screen->setObjectName("DisplayPanel");
  screen->setGeometry(329, 10, 220, 216);
  screen->setFrameStyle(QFrame::Panel | QFrame::Raised);
  screen->setLineWidth(2);
  screen->setAutoFillBackground(true);
  QPalette black = screen->palette();
  black.setColor(QPalette::Window, Qt::black);
  screen->setPalette(black);
  display_ = new TDisplay(screen);
  display_->move(2, 2);

  // Top right: card drive and preview frame rate. The drive row runs above
  // the cursor keys, wide enough for a card's label with its device path
  // ("SHOW_DEC_26 (/dev/sdb1)") or most of an image file's path; the image
  // chooser sits under its end.
  auto* cfLabel = new QLabel("CF-card name:", client_);
  cfLabel->setObjectName("CFCardNameLabel");
  cfLabel->setGeometry(556, 6, 88, 14);
  SetTextColour(cfLabel, kSilver, kWindowColour);
  cardDriveBox_ = new TCardDriveBox(client_);
  cardDriveBox_->setObjectName("CFCardNameCombo");
  cardDriveBox_->setGeometry(646, 2, 208, 22);
  fieldhelp::Explain(cardDriveBox_, "window.CFCardNameCombo");
  SetTextColour(cardDriveBox_, kSilver, kWindowColour);
  cardImageButton_ = new QToolButton(client_);
  cardImageButton_->setObjectName("CFImageButton");
  cardImageButton_->setText("...");
  fieldhelp::Explain(cardImageButton_, "window.CFImageButton");
  cardImageButton_->setGeometry(832, 28, 22, 22);

  auto* fpsLabel = new QLabel("FPS:", client_);
  fpsLabel->setObjectName("FPSLabel");
  fpsLabel->setGeometry(712, 62, 30, 14);
  SetTextColour(fpsLabel, kSilver, kWindowColour);
  fpsSpin_ = new QSpinBox(client_);
  fpsSpin_->setObjectName("FPSSpin");
  fieldhelp::Explain(fpsSpin_, "options.fps");
  fpsSpin_->setRange(0, 50);
  fpsSpin_->setValue(10);
  fpsSpin_->setGeometry(746, 58, 50, 22);
  SetTextColour(fpsSpin_, kSilver, kWindowColour);

  BuildGroupFrames();
  BuildFunctionKeys();
  BuildSlotKeys();

  // The pad's paint box: from Sel01's top-left to Sel64's bottom-right, above
  // the slot keys, their lights and captions.
  padOverlay_ = new TPadOverlay(client_);
  const QRect first = slotKeys_[0].button->geometry();
  const QRect last = slotKeys_[63].button->geometry();
  padOverlay_->setGeometry(QRect(first.topLeft(), last.bottomRight()));
  padOverlay_->raise();

  // Progress of the card transfers, hidden at rest.
  progressPanel_ = new TCardProgressPanel(client_);
  progressPanel_->raise();

  // Hint line.
  auto* panel3 = new QFrame(client_);
  hintPanel_ = panel3;
  panel3->setObjectName("Panel3");
  panel3->setGeometry(0, kFrontHeight, 860, kHintHeight);
  panel3->setAutoFillBackground(true);
  QPalette navy = panel3->palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 128));
  panel3->setPalette(navy);
  hintLabel_ = new THintLabel(panel3);
  hintLabel_->setObjectName("HintLabel");
  hintLabel_->setGeometry(THintLabel::kMargin, 5, 860 - 2 * THintLabel::kMargin, 16);
  hintLabel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = hintLabel_->font();
  bold.setBold(true);
  hintLabel_->setFont(bold);
  SetTextColour(hintLabel_, Qt::white, QColor(0, 0, 128));

  BuildNotebook();
  BuildHiddenControls();

  logoPicture_->lower();
  frontPicture_->lower();

  // The hint line and the editors take all the width, the editors all the
  // height below the front.
  client->onResize = [this](QSize size) {
    hintPanel_->setGeometry(0, kFrontHeight, size.width(), kHintHeight);
    hintLabel_->FitToLine();
    editorPanel_->setGeometry(0, kFrontHeight + kHintHeight, size.width(),
                              size.height() - kFrontHeight - kHintHeight);
    // The file browser grows a little too, the grids take the rest.
    fileBrowser_->setFixedWidth(std::clamp(size.width() / 4, 300, 480));
  };
}

void TMainWindow::AddLightAndCaption(TKey& key, const QString& captionText) {
  const QRect g = key.button->geometry();
  key.light = new TLight(client_);
  key.light->setObjectName(key.button->objectName() + "Light");
  // Lights sit in the upper left corner, on tall keys in the upper right one.
  if (g.height() < 51)
    key.light->move(g.left() + 4, g.top() + 4);
  else
    key.light->move(g.left() + g.width() - 11, g.top() + 4);
  key.caption = new TKeyCaption(client_);
  key.caption->setObjectName(key.button->objectName() + "Caption");
  key.caption->setGeometry(g.left() + 2, g.top() + g.height() - 13, g.width() - 2, 12);
  key.caption->setText(captionText);
  key.light->raise();
  key.caption->raise();
}

void TMainWindow::BuildFunctionKeys() {
  const QPixmap face = pictures::KeyFace();
  for (const TKeyPlace& k : kFunctionKeys) {
    TKey key;
    key.button = new TSpeedButton(client_);
    key.button->setObjectName(k.name);
    key.button->setGeometry(k.left, k.top, k.width, k.height);
    fieldhelp::Explain(key.button, std::string("pad.") + k.name);
    if (k.width == 40 && k.height == 40) key.button->SetFace(face);
    AddLightAndCaption(key, k.hint);
    functionKeys_[k.name] = key;
    functionOrder_.push_back(k.name);
  }
}

void TMainWindow::BuildSlotKeys() {
  const QPixmap face = pictures::SlotFace();
  for (int n = 1; n <= 64; ++n) {
    TKey& key = slotKeys_[static_cast<size_t>(n - 1)];
    key.button = new TSpeedButton(client_);
    key.button->setObjectName(SelName(n));
    key.button->setGeometry(kColumnLefts[(n - 1) % 16], kRowTops[(n - 1) / 16], 46, 46);
    key.button->SetFace(face);
    fieldhelp::Explain(key.button, "pad.slot");
    key.button->setAccessibleName(QString("Slot key %1").arg(n));
    // The pad's paint box takes the mouse for all slot keys.
    key.button->setAttribute(Qt::WA_TransparentForMouseEvents);
    AddLightAndCaption(key, QString());
  }
}

void TMainWindow::BuildGroupFrames() {
  auto keyRect = [](const char* name) -> QRect {
    for (const TKeyPlace& k : kFunctionKeys)
      if (qstrcmp(k.name, name) == 0) return QRect(k.left, k.top, k.width, k.height);
    return {};
  };
  auto slotRect = [](int n) { return QRect(kColumnLefts[(n - 1) % 16], kRowTops[(n - 1) / 16], 46, 46); };
  auto add = [&](const QRect& firstKey, const QRect& lastKey) {
    auto* frame = new TGroupFrame(client_, QRect(firstKey.topLeft(), lastKey.bottomRight()));
    frame->setObjectName(QString("GroupFrame%1").arg(upperFrames_.size() + lowerFrames_.size() + 1));
    return frame;
  };
  // Upper block: keys 1-4 with 17-20 and so on; lower block: 33-36 with 49-52 ...
  for (int g = 0; g < 4; ++g) upperFrames_.push_back(add(slotRect(1 + 4 * g), slotRect(20 + 4 * g)));
  for (int g = 0; g < 4; ++g) lowerFrames_.push_back(add(slotRect(33 + 4 * g), slotRect(52 + 4 * g)));
  const std::pair<const char*, const char*> groups[] = {{"SBAnim", "SBChase"},
                                                        {"SBSpeed", "SBReserve"},
                                                        {"SBAuto", "SBMan"},
                                                        {"SBDMX", "SBMenu"},
                                                        {"SBEsc", "SBRight"},
                                                        {"SBminus", "SBminus"},
                                                        {"SpeedButton2", "SpeedButton2"},
                                                        {"SBLoop", "SBShift"},
                                                        {"SBPause", "SBBeat"},
                                                        {"SBPos", "SBPos"},
                                                        {"SBSize", "SBSize"}};
  for (const auto& [from, to] : groups) upperFrames_.push_back(add(keyRect(from), keyRect(to)));
}

void TMainWindow::BuildNotebook() {
  auto* panel1 = new QFrame(client_);
  editorPanel_ = panel1;
  panel1->setObjectName("Panel1");
  panel1->setGeometry(0, kFrontHeight + kHintHeight, 860, 160);
  panel1->setAutoFillBackground(true);
  QPalette white = panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel1->setPalette(white);
  auto* layout = new QHBoxLayout(panel1);
  layout->setContentsMargins(0, 0, 0, 0);
  notebook_ = new QStackedWidget(panel1);
  notebook_->setObjectName("EditNotebook");
  layout->addWidget(notebook_);
  for (size_t i = 0; i < notebookPages_.size(); ++i) {
    auto* page = new QWidget(notebook_);
    page->setObjectName(kPageNames[i]);
    notebookPages_[i] = page;
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->setSpacing(4);
    notebook_->addWidget(page);
  }
  // The editors of each page go first in the page's layout; on "Anims" the
  // file browser keeps the right-hand part.
  QWidget* anims = notebook_->widget(0);
  fileBrowser_ = new TFileBrowser(anims);
  fileBrowser_->setFixedWidth(300);
  static_cast<QHBoxLayout*>(anims->layout())->addStretch(1);
  anims->layout()->addWidget(fileBrowser_);
}

void TMainWindow::BuildHiddenControls() {
  // Created like the rest of the form but never shown.
  fontSaveLabel_ = new QLabel("Fontsave!!!", client_);
  fontSaveLabel_->setObjectName("FontLabel");
  fontSaveLabel_->setFont(QFont("Arial"));
  fontSaveLabel_->hide();
  auto makeTrack = [&](const char* name) {
    auto* t = new QSlider(Qt::Horizontal, client_);
    t->setObjectName(name);
    t->setRange(5000, 25000);
    t->setSingleStep(250);
    t->setPageStep(250);
    t->setValue(18000);
    t->hide();
    return t;
  };
  ppsTrackBar_ = makeTrack("PPSTrackBar");
  makeTrack("TrackBar1");
  int i = 0;
  for (const char* text : {"PPS: 18000", "Local scanner settings:", "Remote scanner settings:"}) {
    auto* l = new QLabel(text, client_);
    l->setObjectName(QString("HiddenLabel%1").arg(++i));
    l->hide();
  }
  auto* edit = new QLineEdit("E:", client_);
  edit->setObjectName("CFCardNameEdit1");
  edit->hide();
}

void TMainWindow::ShowLowerBlock(bool visible) {
  for (int i = 32; i < 64; ++i) {
    slotKeys_[static_cast<size_t>(i)].button->setVisible(visible);
    slotKeys_[static_cast<size_t>(i)].light->setVisible(visible);
    slotKeys_[static_cast<size_t>(i)].caption->setVisible(visible);
  }
  for (TGroupFrame* f : lowerFrames_) f->setVisible(visible);
}

const TMainWindow::TKey* TMainWindow::FunctionKey(const QString& name) const {
  auto it = functionKeys_.find(name);
  return it == functionKeys_.end() ? nullptr : &it->second;
}

QComboBox* TMainWindow::CardDriveBox() const { return cardDriveBox_; }

QWidget* TMainWindow::PadOverlay() const { return padOverlay_; }

QWidget* TMainWindow::NotebookPage(const QString& name) const {
  for (size_t i = 0; i < notebookPages_.size(); ++i)
    if (name.compare(kPageNames[i], Qt::CaseInsensitive) == 0) return notebookPages_[i];
  return nullptr;
}

QWidget* TMainWindow::NotebookPage(editors::TPadMode mode) const {
  switch (mode) {
    case editors::TPadMode::Anims:
      return notebookPages_[0];
    case editors::TPadMode::Texts:
      return notebookPages_[1];
    case editors::TPadMode::Beams:
      return notebookPages_[2];
    case editors::TPadMode::Chasers:
      return notebookPages_[3];
    case editors::TPadMode::None:
      break;
  }
  return nullptr;
}

void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    fileBrowser_->Files()->setFocus();
  }
}

void TMainWindow::WriteExitSettings() {
  if (exitWritten_) return;
  exitWritten_ = true;
  const std::string drive = qthost::ToPath(cardDriveBox_->currentText());
  if (!core_->Options().WriteAtExit(drive, fpsSpin_->value(), core_->Options().Values().oem, messages_))
    return;
  if (!core_->Options().WriteBrowseFolder(qthost::ToPath(fileBrowser_->Directory()), messages_)) return;
  const QSize normal = NormalClientSize();
  core_->Options().WriteWindowPlacement({normal.width(), normal.height(), isMaximized()}, messages_);
}

QSize TMainWindow::NormalClientSize() const {
  if (!isMaximized() && !isFullScreen()) return client_->size();
  // Maximised: the size it goes back to, as the window system keeps it. A
  // resize seen while maximised (or while a window manager's state change
  // was still on its way) is not the normal size.
  const QRect normal = normalGeometry();
  if (!normal.isValid()) return normalClientSize_;
  return QSize(normal.width(), normal.height() - menuBar()->sizeHint().height()).expandedTo(kMinimumClient);
}

void TMainWindow::onFrameRateChanged(int value) { Player().SetFrameRate(value); }
