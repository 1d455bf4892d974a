#pragma once
// The editors of the main window: the slot grids and the chaser editor on the
// notebook pages, and the dialogs behind the ZEPHRA settings and text menus,
// the pad's "Pos", "Size", "Prog" and "DMX" keys and "&Import session".

#include <QObject>
#include <filesystem>
#include <memory>

#include "editors/chaser_editor.h"
#include "editors/slot_grids.h"
#include "pages/slot_grids_view.h"
#include "window/qt_host.h"

class QAction;
class QMenu;
class QString;
class TChaserView;
class TDmxValuesDialog;
class TImportSessionDialog;
class TPlayerSettingsDialog;
class TPosSizeDialog;
class TSessionController;
class TShowEvents;
class TVectorFontDialog;
namespace app {
class TXspCore;
}
namespace editors {
class TPadModel;
}

class TEditorPages : public QObject {
  Q_OBJECT
 public:
  /// The notebook's pages and the parts of the window the editors work with.
  struct TViews : TSlotGridsView::TViews {
    QWidget* chaser = nullptr;  ///< the "Chaser" page
  };
  /// Installs the grids and the chaser editor into the notebook's pages.
  /// workingDir is where vector fonts are looked for.
  TEditorPages(app::TXspCore& core, TShowEvents& events, editors::TPadModel& pad, TSessionController& session,
               qthost::TMessageBoxes& messages, const TViews& views, const std::filesystem::path& workingDir,
               QObject* parent);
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

  /// "&Import session", for the File menu.
  QAction* ImportAction() const { return import_; }
  /// "&Pos/Size/Effects", "&DMX" and "&Menu settings".
  void AddSettingsItems(QMenu* zephra);
  /// "&Truetype font..." and "&Kestrava font...".
  void AddTextItems(QMenu* text);

  /// The chaser lists and the grids again from the document.
  void RefreshChaserEditor();

  // The commands behind the menu items and pad keys.
  void OpenPosSize();
  void OpenDmxValues();
  void OpenPlayerSettings();
  /// "&Import session" after the unsaved-changes question, with its open dialog.
  void ImportSession();
  /// The import of file with the import dialog's choices.
  bool ImportSessionFile(const QString& file);
  /// "&Truetype font...": the dialog, then the glyph set from the choice.
  void TrueTypeFont();
  /// "&Kestrava font...": the dialog, then the glyph set from the chosen file.
  void KestravaFont();

 private:
  template <class TDialog>
  TDialog* Once(TDialog*& dialog);
  QAction* AddAction(const char* name, const QString& text, void (TEditorPages::*slot)());
  /// A state restored by undo or redo: the lists and grids show it.
  void ShowRestoredState();

  app::TXspCore& core_;
  TShowEvents& events_;
  TSessionController& session_;
  qthost::TMessageBoxes& messages_;
  TViews views_;
  std::filesystem::path workingDir_;
  std::unique_ptr<editors::TSlotGrids> slotGrids_;
  std::unique_ptr<editors::TChaserEditor> chaserEditor_;
  TSlotGridsView* gridsView_ = nullptr;
  TChaserView* chaserView_ = nullptr;
  TPlayerSettingsDialog* playerSettingsDialog_ = nullptr;
  TPosSizeDialog* posSizeDialog_ = nullptr;
  TDmxValuesDialog* dmxValuesDialog_ = nullptr;
  TImportSessionDialog* importDialog_ = nullptr;
  TVectorFontDialog* vectorFontDialog_ = nullptr;
  QAction* import_ = nullptr;
  QAction* posSize_ = nullptr;
  QAction* dmx_ = nullptr;
  QAction* menuSettings_ = nullptr;
  QAction* trueTypeFont_ = nullptr;
  QAction* vectorFont_ = nullptr;
};
