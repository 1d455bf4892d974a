/*
 * Attaches the slot grid and chaser editing pages and a set of lazily made editing dialogs to the
 * main window, as a QObject child that is found later by its object name. The constructor builds
 * the slot grid and chaser editors over the core's document and grids, wires their views back to
 * the window, installs the window's hooks and connects menu actions. Each Open or import function
 * runs a dialog over the core's document and, when it is accepted, marks the document changed,
 * reports the change and updates the window title. InstallEditorPages makes at most one instance
 * per window.
 */
#include "editor_pages.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QTimer>

#include "card_check_dialog.h"
#include "chaser_view.h"
#include "dlg_dmxvals.h"
#include "dlg_import.h"
#include "dlg_kvfont.h"
#include "dlg_possize.h"
#include "dlg_zpsettings.h"
#include "main_window.h"
#include "slot_grids_view.h"
#include "text/vec_font.h"

TEditorPages::TEditorPages(TMainWindow& window, const std::filesystem::path& workingDir)
    : QObject(&window), window_(window), workingDir_(workingDir) {
  setObjectName("EditorPages");
  app::TXspCore& core = window.Core();
  slotGrids_ = std::make_unique<editors::TSlotGrids>(core.Document(), core.Grids(), window.Pad());
  slotGrids_->SetNew13(core.Options().Values().v13AnimFormat);
  // The anim record is looked up when the preview is stopped, by the slot number passed in.
  slotGrids_->onStopPreview = [this](int slot) {
    window_.Player().StopPreview(window_.Core().Document().Anim(slot));
  };
  chaserEditor_ = std::make_unique<editors::TChaserEditor>(core.Document(), core.Grids());

  gridsView_ = new TSlotGridsView(window, *slotGrids_, this);
  chaserView_ = new TChaserView(*chaserEditor_);
  // The chaser editor refreshes the pad after each change of a chaser's steps.
  chaserView_->onRefreshPad = [this] {
    window_.Core().MarkChanged();
    window_.ShowChanged(chaserView_->LastAction());
    window_.RefreshPad();
  };
  chaserView_->onRefused = [this](const QString& why) { window_.ShowHint(why); };
  // The chaser view is made without a parent and gets one only when it is added to the Chaser
  // page's layout.
  if (QWidget* page = window.NotebookPage("Chaser"); page && page->layout())
    page->layout()->addWidget(chaserView_);

  // The window's hook holds the only reference to the token, so the token dies
  // with the window's members, before the window destroys its widgets.
  auto token = std::make_shared<char>(0);
  alive_ = token;
  // Views check windowAlive before touching the window; the weak pointer expires once the hook
  // holding the token is destroyed.
  const auto alive = [w = alive_] { return !w.expired(); };
  gridsView_->windowAlive = alive;
  chaserView_->windowAlive = alive;
  // token is captured only to tie its lifetime to this hook.
  window.refreshChaserEditorHook = [this, token] { RefreshChaserEditor(); };
  window.showRestoredStateHook = [this] {
    chaserView_->ShowRestoredState();
    gridsView_->ReloadAll();
  };
  window.posSizeDialogHook = [this] { OpenPosSize(); };
  window.dmxDialogHook = [this] { OpenDMXVals(); };
  window.importSessionHook = [this] { ImportSession(); };
  window.vectorFontHook = [this] { KestravaFont(); };
  // Connects a named window action when it exists; a missing action is skipped.
  auto menu = [&](const char* name, void (TEditorPages::*fn)()) {
    if (auto* a = window.findChild<QAction*>(name)) connect(a, &QAction::triggered, this, fn);
  };
  // An animation slot's frame file as an ILDA file.
  if (TEditGrid* grid = gridsView_->Grid(document::TGridKind::Anim); grid && grid->ContextMenu()) {
    QAction* exportIlda = grid->ContextMenu()->addAction("Export as ILDA\u2026");
    exportIlda->setObjectName("ExportIlda1");
    connect(exportIlda, &QAction::triggered, this, [this, grid] {
      // Without a current cell the export uses slot 0.
      const int slot = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
      std::string hint;
      ExportFrameFileAsIlda(&window_, window_.Core().Document().Anim(slot).filename, &hint);
      // The export reports through hint, which reaches the window only when it is not empty.
      if (!hint.empty()) window_.ShowHint(qthost::FromAnsi(hint));
    });
  }
  menu("PosSizeEffects1", &TEditorPages::OpenPosSize);
  menu("DMX1", &TEditorPages::OpenDMXVals);
  menu("MenuSettings1", &TEditorPages::OpenZPSettings);
}

TEditorPages::~TEditorPages() = default;

template <class TDialog>
TDialog* TEditorPages::Once(TDialog*& dialog) {
  // Made on first use rather than at start-up, which they would only slow.
  if (!dialog) dialog = new TDialog(&window_);
  return dialog;
}

TZPSettingsDlg* TEditorPages::ZPSettings() { return Once(zpsettings_); }
TPosSizeForm* TEditorPages::PosSize() { return Once(possize_); }
TDMXValsForm* TEditorPages::DMXVals() { return Once(dmxvals_); }
TImportForm* TEditorPages::Import() { return Once(import_); }
TKVFontDlg* TEditorPages::KVFont() { return Once(kvfont_); }

void TEditorPages::RefreshChaserEditor() {
  chaserView_->RefreshChaserEditor();
  // The grids show what the document wrote into them; a card read rewrites
  // them right after this call, so they are shown again once it returns.
  gridsView_->ReloadAll();
  // The zero-delay timer runs on a later event loop pass and is dropped if the view is destroyed
  // first.
  QTimer::singleShot(0, gridsView_, [v = gridsView_] { v->ReloadAll(); });
}

void TEditorPages::OpenPosSize() {
  // PosSize() comes first because it creates possize_, which the next line uses directly; a dialog
  // already visible is not run again.
  if (PosSize()->isVisible()) return;
  if (possize_->Run(window_.Core().Document())) {
    window_.Core().MarkChanged();
    window_.ShowChanged("Pos/Size/Effects");
  }
  // The title is updated after Cancel as well.
  window_.UpdateTitle();
}

void TEditorPages::OpenDMXVals() {
  if (DMXVals()->isVisible()) return;
  if (dmxvals_->Run(window_.Core().Document())) {
    window_.Core().MarkChanged();
    window_.ShowChanged("DMX values");
  }
  window_.UpdateTitle();
}

void TEditorPages::OpenZPSettings() {
  if (ZPSettings()->isVisible()) return;
  // oem is passed by reference into the options' values, so the dialog's hidden key sequence
  // switches it on there.
  if (zpsettings_->Run(window_.Core().Document().settings, window_.Core().Options().Values().oem)) {
    window_.Core().MarkChanged();
    window_.ShowChanged("player settings");
  }
  window_.UpdateTitle();
}

void TEditorPages::ImportSession() {
  const QString file =
      QFileDialog::getOpenFileName(&window_, "Import session", QString(), "Kestrava Zephra Session (*.kvs)");
  if (file.isEmpty()) return;
  ImportSessionFile(file);
}

bool TEditorPages::ImportSessionFile(const QString& file) {
  session::TImportHooks hooks;
  hooks.stopPreview = [this] { window_.StopPreview(); };
  bool chosen = false;
  // chosen stays false unless ImportSession calls this hook and the user accepts the dialog.
  hooks.choose = [this, file, &chosen](session::TImportChoices& choices) {
    return chosen = Import()->Run(choices, file);
  };
  hooks.refreshChaserEditor = [this] { chaserView_->RefreshChaserEditor(); };
  hooks.refreshPad = [this] {
    gridsView_->ReloadAll();
    window_.RefreshPad();
  };
  app::TXspCore& core = window_.Core();
  const bool imported =
      session::ImportSession(qthost::ToPath(file), core.Document(), core.Grids(), hooks, window_.Messages());
  // An import without an accepted choice is not marked as a change, though the return value still
  // reports whether the import succeeded.
  if (imported && chosen) {
    core.MarkChanged();
    window_.ShowChanged("import of " + QFileInfo(file).fileName());
  }
  window_.UpdateTitle();
  return imported;
}

void TEditorPages::KestravaFont() {
  // Fill runs on each open, so the list shows the directory's files as they are now.
  KVFont()->Fill(workingDir_);
  if (kvfont_->exec() != QDialog::Accepted) return;
  const std::string name = kvfont_->SelectedFile();
  if (name.empty()) return;
  // The glyph set must not change under a running text preview.
  window_.StopPreview();
  // The font is loaded into the window's glyph set and the document's font record.
  const common::TStatus loaded = vec_font::LoadVectorFont(workingDir_ / name, kvfont_->SelectedSize(),
                                                          window_.Glyphs(), &window_.Core().Document().font);
  // On failure the error is shown and the document is not marked changed.
  if (!loaded) {
    window_.Messages().ShowMessage("Kestrava font", loaded.Error());
    return;
  }
  window_.Core().MarkChanged();
  window_.ShowChanged("Kestrava font");
  window_.UpdateTitle();
}

TEditorPages* InstallEditorPages(TMainWindow& window, const std::filesystem::path& workingDir) {
  // Returns the existing direct child named EditorPages, so a second call adds no duplicate.
  if (TEditorPages* existing = EditorPages(window)) return existing;
  return new TEditorPages(window, workingDir);
}

TEditorPages* EditorPages(const TMainWindow& window) {
  return window.findChild<TEditorPages*>("EditorPages", Qt::FindDirectChildrenOnly);
}
