/*
 * Builds the about box once in the constructor. ShowPlugins then fills in the plug-in text, and
 * ShowBelow sizes the box, places it and runs it modally. PlaceBelow works out the position from
 * the owner's frame and this box's size. The two hidden labels are created but never made visible
 * here.
 */
#include "dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/devices.h"
#include "widgets/pictures.h"
#include "window/qt_host.h"

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("aboutform");
  setWindowTitle("   XSP About");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* logo = new QLabel(this);
  logo->setObjectName("AboutLogo");
  logo->setPixmap(pictures::Logo());
  logo->setAlignment(Qt::AlignCenter);
  logo->setAutoFillBackground(true);
  QPalette pal = logo->palette();
  pal.setColor(QPalette::Window, QColor(74, 74, 74));
  logo->setPalette(pal);
  layout->addWidget(logo);
  auto addLine = [&](const char* name, const QString& text, bool visible = true) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setVisible(visible);
    layout->addWidget(l);
    return l;
  };
  QLabel* title = addLine("ProductName", "XSP - show editor for the Zephra laser show player");
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  addLine("Maker", "made by Kestrava");
  addLine("Version", "1.60b Build Dec 23 05");
  // Kept from internal builds; never shown in a release.
  addLine("BetaLabel", "BETA internal use only", false);
  addLine("BlankJumpLabel", "no blank jump elimination", false);
  plugins_ = new QLabel(this);
  plugins_->setObjectName("PluginFolders");
  plugins_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  plugins_->setTextFormat(Qt::PlainText);
  layout->addWidget(plugins_);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The fixed size constraint makes the box follow its contents, including the plug-in text, whose
  // length can vary.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPoint TAboutDialog::PlaceBelow(const QWidget* owner) const {
  const QRect frame = owner->frameGeometry();
  // Before the box has been shown, its frame size may be invalid, so the size hint is used
  // instead. For an owner frame at left 100 and 800 wide and a box 300 wide, x = 100 + (800 − 300)
  // / 2 = 350, and y is the owner's top plus 100.
  const QSize size = frameGeometry().size().isValid() ? frameGeometry().size() : sizeHint();
  return QPoint(frame.left() + (frame.width() - size.width()) / 2, frame.top() + 100);
}

int TAboutDialog::ShowBelow(const QWidget* owner) {
  // adjustSize runs first, so PlaceBelow sees the size that matches the current contents.
  adjustSize();
  move(PlaceBelow(owner));
  return exec();
}

void TAboutDialog::ShowPlugins(const devices::TLaserDevices& lasers) {
  using TState = devices::TPluginFile::TState;
  QString text = "Laser driver plug-ins (*.kvd) are looked for in:";
  if (lasers.Folders().empty()) text += "\n  (no folder)";
  // Folders are listed by index. Each file is shown under the folder whose index matches its
  // folder field, in the order Files() gives, and a folder with no files gets "(none)".
  for (std::size_t f = 0; f < lasers.Folders().size(); ++f) {
    text += "\n  " + qthost::FromPath(lasers.Folders()[f].string());
    int inFolder = 0;
    for (const auto& found : lasers.Files()) {
      if (found.folder != f) continue;
      ++inFolder;
      text += "\n      " + qthost::FromPath(found.file.filename().string()) + ": ";
      // A listed plug-in shows its quoted device name; the two other states explain why the file
      // was not used.
      switch (found.state) {
        case TState::Listed:
          text += "\"" + qthost::FromAnsi(found.deviceName) + "\"";
          break;
        case TState::NotADevice:
          text += "not a laser driver";
          break;
        case TState::SameNameEarlier:
          text += "not loaded, found in an earlier folder";
          break;
      }
    }
    if (inFolder == 0) text += "\n      (none)";
  }
  plugins_->setText(text);
}
