#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/card_commands.h"
#include "app/xsp_core.h"
#include "devices/devices.h"
#include "editors/pad.h"
#include "frames/anim.h"
#include "preview/player.h"
#include "text/glyph_set.h"
#include "text/running_text.h"
#include "transfer/fsio_drives.h"
#include "window/held_messages.h"
#include "window/qt_host.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QToolButton;
class QLineEdit;
class QPrinter;
class TDisplay;
class TFileBrowser;
class TGroupFrame;
class TKeyCaption;
class TLight;
class TPadOverlay;
class TSpeedButton;
class TUiInvoker;
class TAboutDialog;
class TOptionsDialog;
class TCardContentsDialog;

/// The main window of the show editor: the front of the player.
class TMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  /// Settings are kept in configDir/xsp.ini; startDir is where the file
  /// browser starts (and where vector fonts are looked for). Driver plug-ins
  /// are loaded from pluginDirs in order, from startDir alone when it is empty.
  /// Card drives are looked for below driveRoots (tests give a fake tree).
  explicit TMainWindow(const std::filesystem::path& configDir = options::TOptions::DefaultDir(),
                       const std::filesystem::path& startDir = std::filesystem::current_path(),
                       const std::vector<std::filesystem::path>& pluginDirs = {},
                       const fsio::TDriveRoots& driveRoots = {}, QWidget* parent = nullptr);
  ~TMainWindow() override;

  app::TXspCore& Core() { return *core_; }
  editors::TPadModel& Pad() { return *pad_; }
  preview::TPreviewPlayer& Player() { return *core_->Player(); }
  app::TCardCommands& CardCommands() { return core_->Cards(); }
  text::TGlyphSet& Glyphs() { return core_->Glyphs(); }
  devices::TLaserDevices& LaserDevices() { return core_->Lasers(); }

  // --- the pad's view ---
  /// Mode switch as the mode keys do it (notebook page, chaser lists, pad refresh).
  void SwitchMode(editors::TPadMode mode);
  /// Pad refresh after a change of slot contents, then the keys' captions and lights.
  void RefreshPad();
  /// Copies captions and lights from the pad model onto the keys.
  void ShowPadState();
  /// One tick of the blink timer.
  void onBlinkTimer();
  /// Stops whatever preview plays (StopPreview on animation slot 0).
  void StopPreview();
  qthost::TMessageBoxes& Messages() { return messages_; }
  /// "Error while reading the CF card" (caption "Problem:") with the cause on the next line.
  void ReportCardReadFailure(const common::TStatus& failed);
  TFileBrowser* FileBrowser() const { return fileBrowser_; }

  // --- the pad ---
  /// One key of the player with its light and caption.
  struct TKey {
    TSpeedButton* button = nullptr;
    TLight* light = nullptr;
    TKeyCaption* caption = nullptr;
  };
  /// Slot key i (0..63): Sel01 is key 0.
  const TKey& SlotKey(int i) const { return slotKeys_[static_cast<size_t>(i)]; }
  /// A function key by its name ("SBAnim"), or nullptr.
  const TKey* FunctionKey(const QString& name) const;

  TDisplay* Display() const { return display_; }
  QSpinBox* FPSSpin() const { return fpsSpin_; }
  QComboBox* CardDriveBox() const { return cardDriveBox_; }
  QStackedWidget* Notebook() const { return notebook_; }
  QWidget* PadOverlay() const;

  /// Page of the notebook by name ("anims", "Texte", ...), compared without case.
  QWidget* NotebookPage(const QString& name) const;

  /// Prints the one-page show overview on printer (no dialog); false when
  /// the printer could not be started.
  bool PrintSession(QPrinter& printer);

  /// Hook for the phone number dialog, opened by Ctrl+Shift+F9; without one
  /// the window's own phone number dialog opens.
  std::function<void()> phoneNumbersHook;
  /// Hook for the chaser editor's lists, refreshed when the pad switches to
  /// chasers and after a card read or a session load.
  std::function<void()> refreshChaserEditorHook;
  /// Hooks for the dialogs behind "Pos", "Size", "Prog" and "DMX".
  std::function<void()> posSizeDialogHook;
  std::function<void()> dmxDialogHook;
  /// Hook for the import dialog of "&Import session".
  std::function<void()> importSessionHook;
  /// Hook for the vector font dialog of "&Kestrava font...".
  std::function<void()> vectorFontHook;
  /// Tests look at the contents dialog here instead of running it.
  std::function<void(class TCardContentsDialog&)> cardContentsHook;

  /// Loads a session file as "&Load session" does after its question and
  /// its file dialog. A load that fails leaves the show as it was.
  void LoadSessionFile(const QString& file);

  /// Before the show is replaced or the window closes: when the show differs
  /// from what was last saved or loaded, asks "Save changes to <name>?" with
  /// Save, Discard and Cancel. Whether the caller may go on (nothing to lose,
  /// saved, or discarded); Cancel, or a save that did not happen, gives false.
  bool AskToSaveChanges();
  /// The name the show goes by: its session file's name, or "Untitled".
  QString ShowName() const;
  /// The title: the program's caption, the show's name and "*" while modified.
  void UpdateTitle();
  /// Shows text in the hint line below the pad.
  void ShowHint(const QString& text);
  /// After an action changed the show: the state it left is kept for undo
  /// under its name ("drop of tron1.ild"), and the title and the Edit menu
  /// follow.
  void ShowChanged(const QString& action);
  /// Hook that shows the grids and the chaser lists again after an undo or
  /// redo restored a state (chaser names as that state has them).
  std::function<void()> showRestoredStateHook;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  /// A session file (*.kvs) dragged onto the window loads after the
  /// unsaved-changes question.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 Q_SIGNALS:
  /// The disk service saw a drive come or go (sent from its watch's thread;
  /// the drive box follows in the window's).
  void cardDrivesChanged();

 private Q_SLOTS:
  void onUndo();
  void onRedo();
  void onLoadSession();
  void onSaveSession();
  void onSave();
  void onNewSession();
  void onImportSession();
  void onPrint();
  void onExit();
  void onWriteCard();
  void onReadCard();
  void onCardContents();
  void onCreateRawFiles();
  void onDefaultSettings();
  void onTrueTypeFont();
  void onVectorFont();
  void onAbout();
  void onPhoneNumbers();
  void onPadPressed(QPoint clientPos);
  void onFunctionKey(int key);
  void onFrameRateChanged(int value);
  void onPreviewFile(const QString& path);
  void onChooseCardImage();

 private:
  void BuildLayout();
  void BuildFunctionKeys();
  void BuildSlotKeys();
  void BuildGroupFrames();
  void BuildHiddenControls();
  void BuildNotebook();
  void BuildMenus();
  void AddLightAndCaption(TKey& key, const QString& captionText);
  void ShowLowerBlock(bool visible);
  /// The "Recent sessions" submenu shows the options' recent list again.
  void RebuildRecentMenu();
  /// A session file was loaded or saved: first in the recent list.
  void RememberSession(const QString& file);
  /// A recent session chosen: loads it after the question; a file that is
  /// gone is taken off the list with a message.
  void OpenRecentSession(const QString& file);

  void RefreshCardDriveList();
  /// The card drive box offers list's drives with its choice preselected.
  void ShowCardDrives(const fsio::TCardDriveList& list);
  /// Lists the drives again after cardDrivesChanged, keeping the user's choice.
  void FollowCardDrives();
  void WriteExitSettings();
  std::optional<std::string> LocateFrameFile(const std::string& fileName, const std::string& filter);
  app::ICardProgress* CardProgress();
  QString CardDrive() const;
  /// Holds off commands while a card transfer runs (it lets events through).
  bool Busy() const { return transferring_; }
  class TCardProgressView;
  friend class TCardProgressView;

  QWidget* client_ = nullptr;
  TDisplay* display_ = nullptr;
  QComboBox* cardDriveBox_ = nullptr;
  QToolButton* cardImageButton_ = nullptr;
  QSpinBox* fpsSpin_ = nullptr;
  std::array<TKey, 64> slotKeys_{};
  std::map<QString, TKey> functionKeys_;
  std::vector<QString> functionOrder_;
  std::vector<TGroupFrame*> upperFrames_;
  std::vector<TGroupFrame*> lowerFrames_;
  TPadOverlay* padOverlay_ = nullptr;
  QFrame* progressPanel_ = nullptr;
  QLabel* writeLabel_ = nullptr;
  QLabel* actionLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QProgressBar* fsioProgress_ = nullptr;
  QPushButton* cancelWriteButton_ = nullptr;  // shown in the progress panel during a write
  QLabel* hintLabel_ = nullptr;
  QLabel* frontPicture_ = nullptr;  // the front panel behind the upper half
  QLabel* logoPicture_ = nullptr;
  QFrame* hintPanel_ = nullptr;    // the hint line, full width
  QFrame* editorPanel_ = nullptr;  // the notebook's panel below it, all the rest
  QSize normalClientSize_;         // the client's size while neither maximised nor full screen
  QStackedWidget* notebook_ = nullptr;
  TFileBrowser* fileBrowser_ = nullptr;
  QLabel* fontSaveLabel_ = nullptr;
  QSlider* ppsTrackBar_ = nullptr;
  QTimer* blinkTimer_ = nullptr;
  TUiInvoker* invoker_ = nullptr;
  TAboutDialog* aboutDialog_ = nullptr;
  TOptionsDialog* optionsDialog_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  /// Undo and redo show the actions they would take back or do again.
  void UpdateEditMenu();
  /// A state restored: preview, lists, grids, pad and title follow.
  void ShowRestoredState();

  qthost::TMessageBoxes messages_{this};
  THeldMessages heldMessages_{messages_};  // the core's sink: held while it starts up
  std::unique_ptr<app::TXspCore> core_;
  std::filesystem::path startDir_;
  std::unique_ptr<editors::TPadModel> pad_;
  anim::TAnimSlot filePreview_;  // plays files double-clicked in the file list
  std::unique_ptr<TCardProgressView> cardProgress_;

  bool SaveShowTo(const QString& file);
  void ShowPreviewError(const anim::TAnimSlot& anim);
  /// A card transfer ended: a close asked for during it is carried out now.
  void TransferEnded();
  /// "<drive> holds a show with 40 animations; overwrite it?" when the card
  /// holds one; true when there is none or the user said Yes.
  bool MayOverwriteCard(const std::string& drive);

  bool shownOnce_ = false;
  bool closePending_ = false;  // the window was closed during a card transfer
  bool exitWritten_ = false;
  bool transferring_ = false;
};
