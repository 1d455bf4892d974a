#include "pages/editor_pages.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QTimer>

#include "card/card_findings_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/import_session_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "dialogs/vector_font_dialog.h"
#include "pages/chaser_view.h"
#include "pages/slot_grids_view.h"
#include "text/vec_font.h"
#include "window/main_window.h"

TEditorPages::TEditorPages(TMainWindow& window, const std::filesystem::path& workingDir)
    : QObject(&window), window_(window), workingDir_(workingDir) {
  setObjectName("EditorPages");
  app::TXspCore& core = window.Core();
  slotGrids_ = std::make_unique<editors::TSlotGrids>(core.Document(), core.Grids(), window.Pad());
  slotGrids_->SetV13AnimFormat(core.Options().Values().v13AnimFormat);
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
  if (QWidget* page = window.NotebookPage("Chaser"); page && page->layout())
    page->layout()->addWidget(chaserView_);

  // The window's hook holds the only reference to the token, so the token dies
  // with the window's members, before the window destroys its widgets.
  auto token = std::make_shared<char>(0);
  alive_ = token;
  const auto alive = [w = alive_] { return !w.expired(); };
  gridsView_->windowAlive = alive;
  chaserView_->windowAlive = alive;
  window.refreshChaserEditorHook = [this, token] { RefreshChaserEditor(); };
  window.showRestoredStateHook = [this] {
    chaserView_->ShowRestoredState();
    gridsView_->ReloadAll();
  };
  window.posSizeDialogHook = [this] { OpenPosSize(); };
  window.dmxDialogHook = [this] { OpenDmxValues(); };
  window.importSessionHook = [this] { ImportSession(); };
  window.vectorFontHook = [this] { KestravaFont(); };
  auto menu = [&](const char* name, void (TEditorPages::*fn)()) {
    if (auto* a = window.findChild<QAction*>(name)) connect(a, &QAction::triggered, this, fn);
  };
  // An animation slot's frame file as an ILDA file.
  if (TEditGrid* grid = gridsView_->Grid(document::TGridKind::Anim); grid && grid->ContextMenu()) {
    QAction* exportIlda = grid->ContextMenu()->addAction("Export as ILDA\u2026");
    exportIlda->setObjectName("ExportIlda1");
    connect(exportIlda, &QAction::triggered, this, [this, grid] {
      const int slot = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
      std::string hint;
      ExportFrameFileAsIlda(&window_, window_.Core().Document().Anim(slot).filename, &hint);
      if (!hint.empty()) window_.ShowHint(qthost::FromAnsi(hint));
    });
  }
  menu("PosSizeEffects1", &TEditorPages::OpenPosSize);
  menu("DMX1", &TEditorPages::OpenDmxValues);
  menu("MenuSettings1", &TEditorPages::OpenPlayerSettings);
}

TEditorPages::~TEditorPages() = default;

template <class TDialog>
TDialog* TEditorPages::Once(TDialog*& dialog) {
  // Made on first use rather than at start-up, which they would only slow.
  if (!dialog) dialog = new TDialog(&window_);
  return dialog;
}

TPlayerSettingsDialog* TEditorPages::PlayerSettingsDialog() { return Once(playerSettingsDialog_); }
TPosSizeDialog* TEditorPages::PosSizeDialog() { return Once(posSizeDialog_); }
TDmxValuesDialog* TEditorPages::DmxValuesDialog() { return Once(dmxValuesDialog_); }
TImportSessionDialog* TEditorPages::ImportSessionDialog() { return Once(importDialog_); }
TVectorFontDialog* TEditorPages::VectorFontDialog() { return Once(vectorFontDialog_); }

void TEditorPages::RefreshChaserEditor() {
  chaserView_->RefreshChaserEditor();
  // The grids show what the document wrote into them; a card read rewrites
  // them right after this call, so they are shown again once it returns.
  gridsView_->ReloadAll();
  QTimer::singleShot(0, gridsView_, [v = gridsView_] { v->ReloadAll(); });
}

void TEditorPages::OpenPosSize() {
  if (PosSizeDialog()->isVisible()) return;
  if (posSizeDialog_->Run(window_.Core().Document())) {
    window_.Core().MarkChanged();
    window_.ShowChanged("Pos/Size/Effects");
  }
  window_.UpdateTitle();
}

void TEditorPages::OpenDmxValues() {
  if (DmxValuesDialog()->isVisible()) return;
  if (dmxValuesDialog_->Run(window_.Core().Document())) {
    window_.Core().MarkChanged();
    window_.ShowChanged("DMX values");
  }
  window_.UpdateTitle();
}

void TEditorPages::OpenPlayerSettings() {
  if (PlayerSettingsDialog()->isVisible()) return;
  if (playerSettingsDialog_->Run(window_.Core().Document().settings, window_.Core().Options().Values().oem)) {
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
  hooks.choose = [this, file, &chosen](session::TImportChoices& choices) {
    return chosen = ImportSessionDialog()->Run(choices, file);
  };
  hooks.refreshChaserEditor = [this] { chaserView_->RefreshChaserEditor(); };
  hooks.refreshPad = [this] {
    gridsView_->ReloadAll();
    window_.RefreshPad();
  };
  app::TXspCore& core = window_.Core();
  const bool imported =
      session::ImportSession(qthost::ToPath(file), core.Document(), core.Grids(), hooks, window_.Messages());
  if (imported && chosen) {
    core.MarkChanged();
    window_.ShowChanged("import of " + QFileInfo(file).fileName());
  }
  window_.UpdateTitle();
  return imported;
}

void TEditorPages::KestravaFont() {
  VectorFontDialog()->Fill(workingDir_);
  if (vectorFontDialog_->exec() != QDialog::Accepted) return;
  const std::string name = vectorFontDialog_->SelectedFile();
  if (name.empty()) return;
  // The glyph set must not change under a running text preview.
  window_.StopPreview();
  const common::TStatus loaded =
      vec_font::LoadVectorFont(workingDir_ / name, vectorFontDialog_->SelectedSize(), window_.Glyphs(),
                               &window_.Core().Document().font);
  if (!loaded) {
    window_.Messages().ShowMessage("Kestrava font", loaded.Error());
    return;
  }
  window_.Core().MarkChanged();
  window_.ShowChanged("Kestrava font");
  window_.UpdateTitle();
}

TEditorPages* InstallEditorPages(TMainWindow& window, const std::filesystem::path& workingDir) {
  if (TEditorPages* existing = EditorPages(window)) return existing;
  return new TEditorPages(window, workingDir);
}

TEditorPages* EditorPages(const TMainWindow& window) {
  return window.findChild<TEditorPages*>("EditorPages", Qt::FindDirectChildrenOnly);
}
