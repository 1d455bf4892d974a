#pragma once
// The file browser of the "Anims" page: a drive box, the directory list and
// the list of frame files in the chosen directory.

#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

class QComboBox;

/// A line edit that, while it has no focus, shows a text too long for it
/// (or what ShownText gives for it) with its middle elided; the whole text is
/// its tooltip.
class TElidingLineEdit : public QLineEdit {
 public:
  explicit TElidingLineEdit(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
  /// What the line shows while it is not being edited: its text, unless a
  /// subclass shows something else for it.
  virtual QString ShownText() const { return text(); }
};

/// The multi-selection list of frame files; drags carry the files as URLs.
class TAnimFilesList : public QListWidget {
  Q_OBJECT
 public:
  explicit TAnimFilesList(QWidget* parent = nullptr);
  QString directory;

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
};

class TFileBrowser : public QWidget {
  Q_OBJECT
 public:
  explicit TFileBrowser(QWidget* parent = nullptr);

  /// Frame file names in dir: "*.ara", then "*.fla", "*.flc", "*.flx", "*.ild"
  /// (extensions compared without case), each group in natural order (b2 before b10).
  static QStringList FrameFiles(const QString& dir);

  /// Changes to dir (stored without a trailing separator) and refills both lists.
  void SetDirectory(const QString& dir);
  const QString& Directory() const { return dir_; }

  TAnimFilesList* Files() const { return files_; }
  QListWidget* Directories() const { return dirs_; }
  QComboBox* Drives() const { return drives_; }
  /// The current folder's path; a folder typed or pasted into it is gone to on Return.
  QLineEdit* Path() const { return path_; }

 Q_SIGNALS:
  /// A file of the list was double-clicked: its full path.
  void PreviewRequested(const QString& path);
  void DirectoryChanged(const QString& dir);

 private:
  void FillDrives();
  QComboBox* drives_ = nullptr;
  TElidingLineEdit* path_ = nullptr;
  QListWidget* dirs_ = nullptr;
  TAnimFilesList* files_ = nullptr;
  QString dir_;
};
