/*
 * A modal dialog for choosing one of 256 palette colours. TPaletteArea paints each colour as a
 * square at the position TColourPicker gives it and reports clicks as pixel coordinates. The
 * dialog passes those coordinates to model_.PickAt and updates the swatch when the pick lands on a
 * colour. The selection lives in model_, and the dialog only shows it.
 */
#include "dialogs/colour_picker_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "card/card_palette.h"

using editors::TColourPicker;

TPaletteArea::TPaletteArea(QWidget* parent) : QWidget(parent) {
  setObjectName("PaletteImage");
  // The area's size comes from the same picker constants used for painting and for hit-testing, so
  // squares and clicks line up.
  setFixedSize(TColourPicker::kAreaSize, TColourPicker::kAreaSize);
  setToolTip("Click to select color");
  setCursor(Qt::CrossCursor);
}

void TPaletteArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Colour n fills a kSquare-sized square at SquareLeft(n), SquareTop(n).
  for (int n = 0; n < 256; ++n)
    p.fillRect(TColourPicker::SquareLeft(n), TColourPicker::SquareTop(n), TColourPicker::kSquare,
               TColourPicker::kSquare, TColourPickerDialog::ScreenColour(n));
}

void TPaletteArea::mousePressEvent(QMouseEvent* e) {
  // Any mouse button picks.
  const QPoint p = e->position().toPoint();
  // Emits raw pixel coordinates; turning them into a colour number is left to the model.
  Q_EMIT Picked(p.x(), p.y());
}

TColourPickerDialog::TColourPickerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("colorpic");
  setWindowTitle("   Color");
  setModal(true);
  auto* layout = new QHBoxLayout(this);
  area_ = new TPaletteArea(this);
  layout->addWidget(area_, 0, Qt::AlignTop);
  auto* side = new QVBoxLayout;
  auto* label = new QLabel("Selected:", this);
  label->setObjectName("SelectedLabel");
  side->addWidget(label);
  swatch_ = new QLabel(this);
  swatch_->setObjectName("SelectedShape");
  swatch_->setFixedSize(37, 37);
  swatch_->setFrameStyle(QFrame::Box | QFrame::Plain);
  swatch_->setAutoFillBackground(true);
  side->addWidget(swatch_);
  side->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  side->addWidget(ok);
  side->addWidget(cancel);
  layout->addLayout(side);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(area_, &TPaletteArea::Picked, this, [this](int x, int y) {
    // When PickAt returns false, the swatch keeps the previous colour.
    if (model_.PickAt(x, y)) ShowSwatch();
  });
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The swatch first shows the model's starting selection.
  ShowSwatch();
}

QColor TColourPickerDialog::ScreenColour(int number) {
  // The number is clamped to 0..255 before indexing the palette, so −5 gives colour 0 and 300
  // gives colour 255.
  const card::TRgb& c = card::kColourPalette[static_cast<size_t>(std::clamp(number, 0, 255))];
  return QColor(c.r, c.g, c.b);
}

void TColourPickerDialog::Select(int number) {
  // The swatch is then repainted from whatever the model now holds as selected.
  model_.Select(number);
  ShowSwatch();
}

void TColourPickerDialog::ShowSwatch() {
  QPalette pal = swatch_->palette();
  pal.setColor(QPalette::Window, ScreenColour(model_.Selected()));
  swatch_->setPalette(pal);
  // The tooltip shows the selected colour's number.
  swatch_->setToolTip(QString::number(model_.Selected()));
  swatch_->update();
}
