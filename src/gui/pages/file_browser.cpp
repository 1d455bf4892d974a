/*
 * Provides the widgets of the file browser: a line edit that elides the middle of its text when it
 * has no focus, a frame file list whose drags carry file URLs, and the browser itself. The browser
 * ties together a drive box, a path field, a folder list and the file list. SetDirectory is the
 * only place dir_ changes: it stores the folder, picks the matching drive, refills both lists and
 * emits DirectoryChanged. The drive box, activation in the folder list and Return in the path
 * field all lead to SetDirectory.
 */
#include "pages/file_browser.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>
#include <QVBoxLayout>

#include "frames/frame_file_list.h"
#include "widgets/field_help_ui.h"

TElidingLineEdit::TElidingLineEdit(QWidget* parent) : QLineEdit(parent) {
  // The tooltip follows every change of text, so the full text can still be read when the picture
  // of it is elided.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { setToolTip(t); });
}

void TElidingLineEdit::paintEvent(QPaintEvent* e) {
  QStyleOptionFrame frame;
  initStyleOption(&frame);
  QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
  // The content rectangle is narrowed by 2 pixels plus the text margin on each side. The fit test
  // and the drawing both use this narrowed width.
  r.adjust(2 + textMargins().left(), 0, -2 - textMargins().right(), 0);
  const QString shown = hasFocus() ? text() : ShownText();
  // The stock painting is kept while the field is being edited, and also when the shown text is
  // the real text and fits. Only an overlong text, or a text a subclass substitutes, is drawn
  // here.
  if (hasFocus() || (shown == text() && fontMetrics().horizontalAdvance(shown) <= r.width())) {
    QLineEdit::paintEvent(e);
    return;
  }
  // Only the picture is elided: text() stays whole.
  QPainter p(this);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  // A path wider than r is drawn as its start, an ellipsis and its end.
  p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(shown, Qt::ElideMiddle, r.width()));
}

TAnimFilesList::TAnimFilesList(QWidget* parent) : QListWidget(parent) {
  setObjectName("AnimFilesListBox");
  fieldhelp::Explain(this, "files.AnimFilesListBox");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
}

QStringList TAnimFilesList::mimeTypes() const { return {"text/uri-list"}; }

QMimeData* TAnimFilesList::mimeData(const QList<QListWidgetItem*>& items) const {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  // In list order, not in the order the items were clicked.
  for (int i = 0; i < count(); ++i) {
    QListWidgetItem* it = item(i);
    // Each URL is the list's directory joined with the item's text, so directory must name the
    // folder the list shows; SetDirectory keeps the two together.
    if (items.contains(it)) urls << QUrl::fromLocalFile(QDir(directory).filePath(it->text()));
  }
  mime->setUrls(urls);
  return mime;
}

TFileBrowser::TFileBrowser(QWidget* parent) : QWidget(parent) {
  setObjectName("FileBrowser");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  drives_ = new QComboBox(this);
  drives_->setObjectName("DriveComboBox1");
  fieldhelp::Explain(drives_, "files.DriveComboBox1");
  layout->addWidget(drives_);
  path_ = new TElidingLineEdit(this);
  path_->setObjectName("DirectoryPath");
  // A folder typed or pasted here (a path, or a file:// address from a file
  // manager) is gone to on Return; what is no folder gives way to the current one.
  fieldhelp::Explain(path_, "files.DirectoryPath");
  connect(path_, &QLineEdit::returnPressed, this, [this] {
    QString typed = path_->text().trimmed();
    // A file: URL is turned into a local path before it is checked.
    if (typed.startsWith("file:")) typed = QUrl(typed).toLocalFile();
    const QFileInfo place(typed);
    // A file goes to the folder that holds it. A path that names neither a folder nor a file gives
    // an empty folder, and nothing changes.
    const QString folder = place.isDir()    ? place.absoluteFilePath()
                           : place.isFile() ? place.absolutePath()
                                            : QString();
    if (!folder.isEmpty()) SetDirectory(folder);
    // The field is rewritten with the current folder either way. A rejected entry is replaced this
    // way, and separators are shown in the platform's form.
    path_->setText(QDir::toNativeSeparators(dir_));
  });
  layout->addWidget(path_);
  auto* lists = new QHBoxLayout;
  lists->setSpacing(2);
  dirs_ = new QListWidget(this);
  dirs_->setObjectName("DirectoryListBox1");
  fieldhelp::Explain(dirs_, "files.DirectoryListBox1");
  files_ = new TAnimFilesList(this);
  lists->addWidget(dirs_, 1);
  lists->addWidget(files_, 1);
  layout->addLayout(lists, 1);
  FillDrives();

  // Each drive item holds its path as its data. Each folder item holds its absolute path under
  // UserRole, and ".." holds the parent folder.
  connect(drives_, &QComboBox::activated, this,
          [this](int i) { SetDirectory(drives_->itemData(i).toString()); });
  connect(dirs_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* it) { SetDirectory(it->data(Qt::UserRole).toString()); });
  connect(files_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* it) { Q_EMIT PreviewRequested(QDir(dir_).filePath(it->text())); });
}

void TFileBrowser::FillDrives() {
  // The places a card reader or a show folder is found on: the root, the home
  // folder and the mounted media.
  drives_->clear();
  drives_->addItem("/", "/");
  drives_->addItem(QDir::homePath(), QDir::homePath());
  // Under each media base, both its folders and the folders one level below them are listed,
  // because mounts can sit inside a per-user folder.
  for (const char* base : {"/media", "/mnt", "/run/media"}) {
    QDir d(base);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      drives_->addItem(fi.absoluteFilePath(), fi.absoluteFilePath());
      QDir sub(fi.absoluteFilePath());
      for (const QFileInfo& m : sub.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        drives_->addItem(m.absoluteFilePath(), m.absoluteFilePath());
      }
    }
  }
}

QStringList TFileBrowser::FrameFiles(const QString& dir) {
  QStringList names;
  for (const std::string& n : anim::ListFrameFiles(dir.toStdString())) names << QString::fromStdString(n);
  return names;
}

void TFileBrowser::SetDirectory(const QString& dir) {
  // The path is made absolute and cleaned first, so "a/b/.." and a trailing separator compare
  // equal to the plain form. A path that is not a folder leaves the browser as it was.
  QString clean = QDir::cleanPath(QDir(dir).absolutePath());
  if (!QFileInfo(clean).isDir()) return;
  dir_ = clean;
  files_->directory = clean;
  // The drive box shows the place the directory lies in: the longest match.
  int drive = -1;
  qsizetype best = -1;
  for (int i = 0; i < drives_->count(); ++i) {
    const QString root = drives_->itemData(i).toString();
    // Example: with drives "/", "/home/u" and "/media/u/disk", the folder /media/u/disk/show
    // matches "/" and "/media/u/disk", and the longer root wins. Appending the separator keeps
    // /media/u/disk2 from matching /media/u/disk.
    const bool inside = clean == root || clean.startsWith(root.endsWith('/') ? root : root + '/');
    if (inside && root.size() > best) {
      best = root.size();
      drive = i;
    }
  }
  if (drive >= 0) drives_->setCurrentIndex(drive);

  dirs_->clear();
  QDir d(clean);
  // The root folder gets no ".." entry.
  if (!d.isRoot()) {
    auto* up = new QListWidgetItem("..", dirs_);
    QDir parent = d;
    parent.cdUp();
    up->setData(Qt::UserRole, parent.absolutePath());
  }
  for (const QFileInfo& fi :
       d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* it = new QListWidgetItem(fi.fileName(), dirs_);
    it->setData(Qt::UserRole, fi.absoluteFilePath());
  }
  dirs_->setToolTip(clean);
  path_->setText(QDir::toNativeSeparators(clean));

  files_->clear();
  // Both lists show the new folder before DirectoryChanged goes out.
  files_->addItems(FrameFiles(clean));
  Q_EMIT DirectoryChanged(clean);
}
