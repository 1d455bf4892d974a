#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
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
class THintLabel;
class TKeyCaption;
class TLight;
class TPadOverlay;
class TSpeedButton;
class TUiInvoker;
class TAboutDialog;
class TOptionsDialog;
class TCardController;
class TCardDriveBox;
class TCardProgressPanel;
class TEditorPages;
class TLaserOutputController;
class TSessionController;
class TShowEvents;
class TUndoController;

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

  /// The show's events: who changes the show says so there, the views follow.
  TShowEvents& Events() { return *events_; }
  /// The feature owners, each with its menu items.
  TSessionController& Session() { return *session_; }
  TCardController& Cards() { return *cards_; }
  TEditorPages& Pages() { return *pages_; }

  // --- the pad's view ---
  /// Mode switch as the mode keys do it (notebook page, chaser lists, pad refresh).
  void SwitchMode(editors::TPadMode mode);
  /// The next (step 1) or previous (step -1) editor page, with its mode, as the mode keys switch.
  void StepPage(int step);
  /// Pad refresh after a change of slot contents, then the keys' captions and lights.
  void RefreshPad();
  /// Copies captions and lights from the pad model onto the keys.
  void ShowPadState();
  /// One tick of the blink timer.
  void onBlinkTimer();
  /// Stops whatever preview plays (StopPreview on animation slot 0).
  void StopPreview();
  qthost::TMessageBoxes& Messages() { return messages_; }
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

  /// The manual "Help, Manual" opens: the package's copy beside the program,
  /// the system's, else the build tree's; empty when there is none.
  static QString ManualPath();

  TDisplay* Display() const { return display_; }
  QSpinBox* FPSSpin() const { return fpsSpin_; }
  QComboBox* CardDriveBox() const;
  QStackedWidget* Notebook() const { return notebook_; }
  QWidget* PadOverlay() const;

  /// Page of the notebook by name ("anims", "Texte", ...), compared without case.
  QWidget* NotebookPage(const QString& name) const;
  /// The notebook page a pad mode shows; nullptr for none.
  QWidget* NotebookPage(editors::TPadMode mode) const;

  /// Prints the one-page show overview on printer (no dialog); false when
  /// the printer could not be started.
  bool PrintSession(QPrinter& printer);

  /// SIGINT, SIGTERM or SIGHUP (TQuitSignals): a running card write is
  /// cancelled, then the window closes the normal way, after the write and
  /// with the question about unsaved changes.
  void CloseOnSignal();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  /// A session file (*.kvs) dragged onto the window loads after the
  /// unsaved-changes question.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private Q_SLOTS:
  void onPrint();
  void onExit();
  void onDefaultSettings();
  void onAbout();
  /// Help, Manual (F1): the installed manual (or the build tree's) in the desktop's browser.
  void onManual();
  void onPadPressed(QPoint clientPos);
  void onFunctionKey(int key);
  void onFrameRateChanged(int value);
  void onPreviewFile(const QString& path);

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
  /// Makes the feature owners and connects the window to the show's events.
  void BuildControllers();
  void WriteExitSettings();
  /// The client's size when neither maximised nor full screen.
  QSize NormalClientSize() const;
  std::optional<std::string> LocateFrameFile(const std::string& fileName, const std::string& filter);
  /// Holds off commands while a card transfer runs (it lets events through).
  bool Busy() const;
  /// A card transfer began or ended: the menus and the pad wait for it, and
  /// a close asked for during it is carried out after it.
  void onBusyChanged(bool busy);
  /// Shows text in the hint line below the pad.
  void ShowHint(const QString& text);

  QWidget* client_ = nullptr;
  TDisplay* display_ = nullptr;
  TCardDriveBox* cardDriveBox_ = nullptr;
  QToolButton* cardImageButton_ = nullptr;
  QSpinBox* fpsSpin_ = nullptr;
  std::array<TKey, 64> slotKeys_{};
  std::map<QString, TKey> functionKeys_;
  std::vector<QString> functionOrder_;
  std::vector<TGroupFrame*> upperFrames_;
  std::vector<TGroupFrame*> lowerFrames_;
  TPadOverlay* padOverlay_ = nullptr;
  TCardProgressPanel* progressPanel_ = nullptr;
  THintLabel* hintLabel_ = nullptr;
  QLabel* frontPicture_ = nullptr;  // the front panel behind the upper half
  QLabel* logoPicture_ = nullptr;
  QFrame* hintPanel_ = nullptr;    // the hint line, full width
  QFrame* editorPanel_ = nullptr;  // the notebook's panel below it, all the rest
  QSize normalClientSize_;         // the client's normal size the settings gave at start
  QStackedWidget* notebook_ = nullptr;
  /// The notebook's pages in order, named as their captions.
  static constexpr std::array<const char*, 4> kPageNames{"Anims", "Texte", "Beams", "Chaser"};
  std::array<QWidget*, 4> notebookPages_{};
  TFileBrowser* fileBrowser_ = nullptr;
  QLabel* fontSaveLabel_ = nullptr;
  QSlider* ppsTrackBar_ = nullptr;
  QTimer* blinkTimer_ = nullptr;
  TUiInvoker* invoker_ = nullptr;
  TAboutDialog* aboutDialog_ = nullptr;
  TOptionsDialog* optionsDialog_ = nullptr;

  qthost::TMessageBoxes messages_{this};
  THeldMessages heldMessages_{messages_};  // the core's sink: held while it starts up
  std::unique_ptr<app::TXspCore> core_;
  std::filesystem::path startDir_;
  std::unique_ptr<editors::TPadModel> pad_;
  anim::TAnimSlot filePreview_;  // plays files double-clicked in the file list
  // The feature owners, children of the window; they go before the core does.
  TShowEvents* events_ = nullptr;
  TSessionController* session_ = nullptr;
  TUndoController* undo_ = nullptr;
  TCardController* cards_ = nullptr;
  TLaserOutputController* laser_ = nullptr;
  TEditorPages* pages_ = nullptr;

  void ShowPreviewError(const anim::TAnimSlot& anim);

  bool shownOnce_ = false;
  bool closePending_ = false;     // the window was closed during a card transfer
  bool closingOnSignal_ = false;  // CloseOnSignal's close (and its question) runs
  bool exitWritten_ = false;
};
