#pragma once
// The editors of the main window: the slot grids and the chaser editor on the
// notebook pages, and the settings dialogs behind the menus and pad keys.

#include <QObject>
#include <filesystem>
#include <memory>

#include "editors/chaser_editor.h"
#include "editors/slot_grids.h"

class QString;
class TMainWindow;
class TSlotGridsView;
class TChaserView;
class TPlayerSettingsDialog;
class TPosSizeDialog;
class TDmxValuesDialog;
class TImportSessionDialog;
class TVectorFontDialog;

class TEditorPages : public QObject {
  Q_OBJECT
 public:
  /// Installs the grids and the chaser editor into the window's notebook pages
  /// and connects the dialogs to their menu items and keys.
  /// workingDir is where vector fonts are looked for.
  TEditorPages(TMainWindow& window, const std::filesystem::path& workingDir);
  ~TEditorPages() override;

  TSlotGridsView* Grids() const { return gridsView_; }
  TChaserView* Chasers() const { return chaserView_; }
  editors::TSlotGrids& SlotGrids() { return *slotGrids_; }
  editors::TChaserEditor& ChaserEditor() { return *chaserEditor_; }
  // The dialogs, each made when first wanted and kept for the window's life.
  TPlayerSettingsDialog* PlayerSettingsDialog();
  TPosSizeDialog* PosSizeDialog();
  TDmxValuesDialog* DmxValuesDialog();
  TImportSessionDialog* ImportSessionDialog();
  TVectorFontDialog* VectorFontDialog();

  /// The chaser lists and the grids again from the document.
  void RefreshChaserEditor();

  // The commands behind the menu items and pad keys.
  void OpenPosSize();
  void OpenDmxValues();
  void OpenPlayerSettings();
  /// "&Import session" with its open dialog, and the same for a chosen file.
  void ImportSession();
  bool ImportSessionFile(const QString& file);
  /// "&Kestrava font...": the dialog, then the glyph set from the chosen file.
  void KestravaFont();

 private:
  template <class TDialog>
  TDialog* Once(TDialog*& dialog);

  TMainWindow& window_;
  std::filesystem::path workingDir_;
  // Expires when the window's members go; the widgets the window destroys
  // afterwards must not call into it any more.
  std::weak_ptr<char> alive_;
  std::unique_ptr<editors::TSlotGrids> slotGrids_;
  std::unique_ptr<editors::TChaserEditor> chaserEditor_;
  TSlotGridsView* gridsView_ = nullptr;
  TChaserView* chaserView_ = nullptr;
  TPlayerSettingsDialog* playerSettingsDialog_ = nullptr;
  TPosSizeDialog* posSizeDialog_ = nullptr;
  TDmxValuesDialog* dmxValuesDialog_ = nullptr;
  TImportSessionDialog* importDialog_ = nullptr;
  TVectorFontDialog* vectorFontDialog_ = nullptr;
};

/// Installs the editors into the window (once, during its start-up).
TEditorPages* InstallEditorPages(TMainWindow& window, const std::filesystem::path& workingDir);
/// The editors of a window, or nullptr before InstallEditorPages.
TEditorPages* EditorPages(const TMainWindow& window);
