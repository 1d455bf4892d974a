/*
 * Builds the main window's editors and the commands behind their menus. The constructor makes the
 * slot grid and chaser editor models over the core's document, their views, the animation grid's
 * export item and the menu actions. Changes to the show open an action with core_.BeginAction and
 * end it with events_.Done when the change took; some commands call Failed otherwise. The dialogs
 * are made by Once on first use and then kept. A replaced show or an undo/redo state reloads both
 * the chaser view and all three grids.
 */
#include "pages/editor_pages.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>

#include "app/xsp_core.h"
#include "card/card_findings_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/import_session_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "dialogs/true_type_font_dialog.h"
#include "dialogs/vector_font_dialog.h"
#include "pages/chaser_view.h"
#include "text/vec_font.h"
#include "window/session_controller.h"
#include "window/show_events.h"

TEditorPages::TEditorPages(app::TXspCore& core, TShowEvents& events, editors::TPadModel& pad,
                           TSessionController& session, qthost::TMessageBoxes& messages, const TViews& views,
                           const std::filesystem::path& workingDir, QObject* parent)
    : QObject(parent),
      core_(core),
      events_(events),
      session_(session),
      messages_(messages),
      views_(views),
      workingDir_(workingDir) {
  setObjectName("EditorPages");
  // slotGrids_ is made before gridsView_, and chaserEditor_ before chaserView_, because each view
  // is handed a reference to its model; the unique_ptr members keep both models for this object's
  // life.
  slotGrids_ = std::make_unique<editors::TSlotGrids>(core.Document(), pad);
  // The option is read once here. onClearAnim reads it again before clearing, so a later change of
  // the option reaches the grids there.
  slotGrids_->SetV13AnimFormat(core.Options().Values().v13AnimFormat);
  // The grids call this hook with a slot number, and the player stops previewing that slot's
  // animation from the document.
  slotGrids_->onStopPreview = [this](int slot) { core_.Player()->StopPreview(core_.Document().Anim(slot)); };
  chaserEditor_ = std::make_unique<editors::TChaserEditor>(core.Document());

  gridsView_ = new TSlotGridsView(core, events, *slotGrids_, views, this);
  // The view gets a parent only when it is added to the chaser page's layout below, and that
  // happens only when the page exists and has a layout.
  chaserView_ = new TChaserView(*chaserEditor_, core, events);
  connect(chaserView_, &TChaserView::refused, &events_, &TShowEvents::Hint);
  if (views.chaser && views.chaser->layout()) views.chaser->layout()->addWidget(chaserView_);

  // A replaced show and a state restored by undo or redo both need the chaser lists and every grid
  // read again from the document.
  connect(&events_, &TShowEvents::showReplaced, this, &TEditorPages::RefreshChaserEditor);
  connect(&events_, &TShowEvents::stateRestored, this, &TEditorPages::ShowRestoredState);

  // An animation slot's frame file as an ILDA file.
  if (TEditGrid* grid = gridsView_->Grid(document::TGridKind::Anim); grid && grid->ContextMenu()) {
    QAction* exportIlda = grid->ContextMenu()->addAction("Export as ILDA\u2026");
    exportIlda->setObjectName("ExportIlda1");
    connect(exportIlda, &QAction::triggered, this, [this, grid] {
      // The current row picks the slot; with no current cell, slot 0 is exported.
      const int slot = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
      std::string hint;
      // A non-empty hint set by the export is shown in the hint line; an empty one shows nothing.
      ExportFrameFileAsIlda(views_.window, core_.Document().Anim(slot).filename, &hint);
      if (!hint.empty()) events_.Hint(qthost::FromAnsi(hint));
    });
  }

  // AddAction names each action and connects it to its member slot. The actions are kept so that
  // ImportAction, AddSettingsItems and AddTextItems can hand them to menus built elsewhere.
  import_ = AddAction("ImportSession1", "&Import session", &TEditorPages::ImportSession);
  posSize_ = AddAction("PosSizeEffects1", "&Pos/Size/Effects", &TEditorPages::OpenPosSize);
  dmx_ = AddAction("DMX1", "&DMX", &TEditorPages::OpenDmxValues);
  menuSettings_ = AddAction("MenuSettings1", "&Menu settings", &TEditorPages::OpenPlayerSettings);
  trueTypeFont_ = AddAction("Truetypefont1", "&Truetype font...", &TEditorPages::TrueTypeFont);
  vectorFont_ = AddAction("Kestravafont1", "&Kestrava font...", &TEditorPages::KestravaFont);
}

TEditorPages::~TEditorPages() = default;

QAction* TEditorPages::AddAction(const char* name, const QString& text, void (TEditorPages::*slot)()) {
  auto* a = new QAction(text, this);
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, slot);
  return a;
}

void TEditorPages::AddSettingsItems(QMenu* zephra) {
  zephra->addAction(posSize_);
  zephra->addAction(dmx_);
  zephra->addAction(menuSettings_);
}

void TEditorPages::AddTextItems(QMenu* text) {
  text->addAction(trueTypeFont_);
  text->addAction(vectorFont_);
}

template <class TDialog>
TDialog* TEditorPages::Once(TDialog*& dialog) {
  // Made on first use rather than at start-up, which they would only slow.
  if (!dialog) dialog = new TDialog(views_.window);
  return dialog;
}

TPlayerSettingsDialog* TEditorPages::PlayerSettingsDialog() { return Once(playerSettingsDialog_); }
TPosSizeDialog* TEditorPages::PosSizeDialog() { return Once(posSizeDialog_); }
TDmxValuesDialog* TEditorPages::DmxValuesDialog() { return Once(dmxValuesDialog_); }
TImportSessionDialog* TEditorPages::ImportSessionDialog() { return Once(importDialog_); }
TVectorFontDialog* TEditorPages::VectorFontDialog() { return Once(vectorFontDialog_); }

void TEditorPages::RefreshChaserEditor() {
  chaserView_->RefreshChaserEditor();
  gridsView_->ReloadAll();  // the grids show the document that replaced the show
}

void TEditorPages::ShowRestoredState() {
  chaserView_->ShowRestoredState();
  gridsView_->ReloadAll();
}

void TEditorPages::OpenPosSize() {
  // A dialog that is already showing is not run again, so a second click while it is open starts
  // no new action.
  if (PosSizeDialog()->isVisible()) return;
  // The action begins before the dialog runs. It is ended with Done only when Run returns true,
  // while NoteModified is called either way.
  app::TShowAction action = core_.BeginAction("Pos/Size/Effects");
  if (posSizeDialog_->Run(core_.Document())) events_.Done(action);
  events_.NoteModified();
}

void TEditorPages::OpenDmxValues() {
  if (DmxValuesDialog()->isVisible()) return;
  app::TShowAction action = core_.BeginAction("DMX values");
  if (dmxValuesDialog_->Run(core_.Document())) events_.Done(action);
  events_.NoteModified();
}

void TEditorPages::OpenPlayerSettings() {
  if (PlayerSettingsDialog()->isVisible()) return;
  app::TShowAction action = core_.BeginAction("player settings");
  if (playerSettingsDialog_->Run(core_.Document().settings, core_.Options().Values().oem))
    events_.Done(action);
  events_.NoteModified();
}

void TEditorPages::ImportSession() {
  // Nothing happens while the show events report busy, or when the user cancels the
  // unsaved-changes question. Preview stops before the file dialog opens.
  if (events_.Busy() || !session_.AskToSaveChanges()) return;
  core_.stopPreview();
  const QString file = QFileDialog::getOpenFileName(views_.window, "Import session", QString(),
                                                    "Kestrava Zephra Session (*.kvs)");
  // An empty name means the file dialog was cancelled.
  if (!file.isEmpty()) ImportSessionFile(file);
  events_.NoteModified();
}

bool TEditorPages::ImportSessionFile(const QString& file) {
  session::TImportHooks hooks;
  hooks.stopPreview = [this] { core_.stopPreview(); };
  bool chosen = false;
  // chosen records whether the import dialog was accepted. It stays false if ImportSession never
  // calls choose, and in that case the action is Failed even when imported is true.
  hooks.choose = [this, file, &chosen](session::TImportChoices& choices) {
    return chosen = ImportSessionDialog()->Run(choices, file);
  };
  hooks.refreshChaserEditor = [this] { chaserView_->RefreshChaserEditor(); };
  hooks.refreshPad = [this] {
    gridsView_->ReloadAll();
    events_.SlotsChanged();
  };
  // The action is named after the file name without its folder, for example "import of show.kvs"
  // for a file /home/u/show.kvs.
  app::TShowAction action = core_.BeginAction(("import of " + QFileInfo(file).fileName()).toStdString());
  const bool imported = session::ImportSession(qthost::ToPath(file), core_.Document(), hooks, messages_);
  if (imported && chosen)
    events_.Done(action);
  else
    events_.Failed(action);
  events_.NoteModified();
  return imported;
}

void TEditorPages::TrueTypeFont() {
  if (events_.Busy()) return;
  TTrueTypeFontDialog dialog(views_.window);
  document::TFontChoice current = core_.Document().font;
  // A current font that is not a TrueType choice is replaced by a default TFontChoice, so the
  // dialog starts from defaults rather than from a vector font's settings.
  if (!current.ttf) current = document::TFontChoice{};
  dialog.Fill(current);
  // A cancelled dialog returns before any action is begun.
  if (dialog.exec() != QDialog::Accepted) return;
  app::TShowAction action = core_.BeginAction("TrueType font");
  // Done is called only when BuildGlyphs reports Ok.
  if (core_.BuildGlyphs(dialog.Choice()).Ok()) events_.Done(action);
  events_.NoteModified();
}

void TEditorPages::KestravaFont() {
  if (events_.Busy()) return;
  core_.stopPreview();
  VectorFontDialog()->Fill(workingDir_);
  if (vectorFontDialog_->exec() != QDialog::Accepted) return;
  const std::string name = vectorFontDialog_->SelectedFile();
  // An accepted dialog with no file selected changes nothing.
  if (name.empty()) return;
  // The glyph set must not change under a running text preview.
  core_.stopPreview();
  app::TShowAction action = core_.BeginAction("Kestrava font");
  // The font is loaded from workingDir_ joined with the chosen name, at the chosen size, into the
  // core's glyph set and the document's font record.
  const common::TStatus loaded = vec_font::LoadVectorFont(
      workingDir_ / name, vectorFontDialog_->SelectedSize(), core_.Glyphs(), &core_.Document().font);
  // On failure the action is marked Failed and the error is shown in a message box. This command
  // does not call NoteModified on either path.
  if (!loaded) {
    events_.Failed(action);
    messages_.ShowMessage("Kestrava font", loaded.Error());
    return;
  }
  events_.Done(action);
}
