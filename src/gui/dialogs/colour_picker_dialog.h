#pragma once
// The colour picker of the beam colour cells: the 256 screen colours of the
// beam colour numbers as a 16 x 16 field, and the selected number.

#include <QDialog>

#include "editors/colour_picker.h"

class QLabel;
class QPushButton;

/// The 240 x 240 palette area: square (i, j) of 15 x 15 pixels shows colour number 16 j + i.
class TPaletteArea : public QWidget {
  Q_OBJECT
 public:
  explicit TPaletteArea(QWidget* parent = nullptr);
  QSize sizeHint() const override {
    return {editors::TColourPicker::kAreaSize, editors::TColourPicker::kAreaSize};
  }

 Q_SIGNALS:
  void Picked(int x, int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

/// "   Color": picks a colour number 0..255.
class TColourPickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TColourPickerDialog(QWidget* parent = nullptr);

  /// Preselects a number (outside 0..255 it is clamped) and shows it in the swatch.
  void Select(int number);
  int Selected() const { return model_.Selected(); }

  /// The screen colour of a colour number (clamped to 0..255).
  static QColor ScreenColour(int number);

  TPaletteArea* Area() const { return area_; }
  QLabel* Swatch() const { return swatch_; }

 private:
  void ShowSwatch();
  editors::TColourPicker model_;
  TPaletteArea* area_ = nullptr;
  QLabel* swatch_ = nullptr;
};
