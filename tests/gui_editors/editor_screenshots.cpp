// Saves pictures of the editor pages and dialogs into the folder named by the
// first argument (for the documentation). A second argument names a folder of
// frame files that the small show uses.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "card/card_contents_dialog.h"
#include "card/phone_numbers_dialog.h"
#include "dialogs/colour_picker_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/import_session_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "dialogs/vector_font_dialog.h"
#include "pages/chaser_view.h"
#include "pages/editor_pages.h"
#include "pages/file_browser.h"
#include "pages/slot_grids_view.h"
#include "support/grid_cells.h"
#include "window/main_window.h"

namespace {

// Shows the widget, lets queued layout and paint events run, then grabs it into name inside out. A
// failed write is reported on stderr and returned as false, so main can count it.
bool Save(QWidget& w, const QDir& out, const char* name) {
  w.show();
  // Five rounds of events are pumped before the grab, so the picture shows the widget laid out and
  // painted.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The image format follows the suffix of the name, here always ".png".
  const bool ok = w.grab().save(out.filePath(name));
  if (!ok) std::fprintf(stderr, "cannot write %s\n", name);
  return ok;
}

}  // namespace

// Returns 2 on a missing argument, 1 if any picture could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_editor_screenshots OUT_DIR [FRAME_FILE_DIR]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // A throwaway configuration folder, removed when main returns.
  QTemporaryDir config;
  const QString frames = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
  // The frame folder is also the window's start folder.
  TMainWindow window(config.path().toStdString(), frames.toStdString());
  window.show();
  TEditorPages& pages = window.Pages();
  app::TXspCore& core = window.Core();
  // Sets grid cells of the document as text, the way typing into a grid does.
  test_support::TGridCells cells(core.Document());

  // A small show: two frame files, two texts, a beam colour, a chaser of three steps.
  std::vector<std::string> files;
  // Only the first two frame files found are kept, though the loop visits all of them.
  for (const QString& f : TFileBrowser::FrameFiles(frames)) {
    if (files.size() < 2) files.push_back(f.toStdString());
  }
  // Dropping the names onto the grid fills slots the way a drag from the file list does.
  pages.SlotGrids().DropOnGrid(frames.toStdString(), files);
  cells.SetCell(document::TGridKind::Text, 2, 1, "Welcome to the show");
  cells.SetCell(document::TGridKind::Text, 2, 2, "Laser & light");
  cells.SetCell(document::TGridKind::Beam, 3, 1, "96");
  editors::TChaserEditor& chaser = pages.ChaserEditor();
  // Chaser 0 is selected first so that the three steps, one of each kind, go into it; the refresh
  // then shows them on the page.
  chaser.SelectChaser(0);
  chaser.AddChaserStep(0, editors::TStepKind::Anim);
  chaser.AddChaserStep(0, editors::TStepKind::Text);
  chaser.AddChaserStep(0, editors::TStepKind::Beam);
  pages.RefreshChaserEditor();

  int failures = 0;
  struct Page {
    editors::TPadMode mode;
    const char* file;
  };
  for (const Page& p :
       {Page{editors::TPadMode::Anims, "main_anims.png"}, Page{editors::TPadMode::Texts, "main_texte.png"},
        Page{editors::TPadMode::Beams, "main_beams.png"},
        Page{editors::TPadMode::Chasers, "main_chaser.png"}}) {
    // Each mode switch brings its own page forward, so each picture shows a different page.
    window.SwitchMode(p.mode);
    // !Save is 0 or 1, so failures counts the pictures that could not be written.
    failures += !Save(window, out, p.file);
  }

  document::TShowDocument& doc = core.Document();
  // Each dialog is filled from the document, saved and hidden again before the next one is shown.
  pages.PlayerSettingsDialog()->Fill(doc.settings, false);
  failures += !Save(*pages.PlayerSettingsDialog(), out, "dlg_zpsettings.png");
  pages.PlayerSettingsDialog()->hide();
  pages.PosSizeDialog()->Fill(doc);
  failures += !Save(*pages.PosSizeDialog(), out, "dlg_possize.png");
  pages.PosSizeDialog()->hide();
  pages.DmxValuesDialog()->Open(doc);
  failures += !Save(*pages.DmxValuesDialog(), out, "dlg_dmxvals.png");
  pages.DmxValuesDialog()->hide();
  TColourPickerDialog picker(&window);
  // Colour 40 is selected, so the picture shows a chosen swatch.
  picker.Select(40);
  failures += !Save(picker, out, "dlg_colorpic.png");
  picker.hide();
  session::TImportChoices choices;
  // All choices are reset, and anim file names ticked, before the import dialog is shown.
  choices.Reset(true);
  choices.SetTicked(session::TImportBox::AnimFilenames, true);
  pages.ImportSessionDialog()->Show(choices);
  failures += !Save(*pages.ImportSessionDialog(), out, "dlg_import.png");
  pages.ImportSessionDialog()->hide();
  pages.VectorFontDialog()->Fill(frames.toStdString());
  failures += !Save(*pages.VectorFontDialog(), out, "dlg_kvfont.png");
  pages.VectorFontDialog()->hide();
  TCardContentsDialog contents(&window);
  // The card contents and phone number dialogs are filled with fixed lines, not from the document.
  contents.Fill({"1: Intro   ", "2: Logo    "}, {"1: Welcome to the show", "2: Laser & light"},
                {"1: Chaser01", "2: -empty-"});
  failures += !Save(contents, out, "dlg_content.png");
  contents.hide();
  TPhoneNumbersDialog phones(&window);
  phones.Fill({"05.03.04; 14:07; +49301234567", "06.03.04; 09:15; 0301234567"});
  failures += !Save(phones, out, "dlg_phone.png");
  phones.hide();
  // Any failed picture makes the exit code 1.
  return failures == 0 ? 0 : 1;
}
