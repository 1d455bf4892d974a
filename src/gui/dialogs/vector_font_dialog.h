#pragma once
// The vector font dialog: a .kvf file of the working directory and a size.

#include <QDialog>
#include <filesystem>

class QListWidget;
class QPushButton;

class TVectorFontDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TVectorFontDialog(QWidget* parent = nullptr);

  /// Refills the font list with the .kvf files of dir (first selected) and selects the first size.
  void Fill(const std::filesystem::path& dir);
  /// The chosen file name (without directory); empty when the list is empty.
  std::string SelectedFile() const;
  int SelectedSize() const;

  QListWidget* FontList() const { return fonts_; }
  QListWidget* SizeList() const { return sizes_; }

 private:
  QListWidget* fonts_ = nullptr;
  QListWidget* sizes_ = nullptr;
  QPushButton* ok_ = nullptr;
};
