#include "card/card_drive_box.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Drop-down entries show the drive's caption where it has one.
class TCaptionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString caption = index.data(TCardDriveBox::kCaptionRole).toString();
    if (!caption.isEmpty()) option->text = caption;
  }
};

}  // namespace

TCardDriveBox::TCardDriveBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setLineEdit(new TCardDriveLine(this));
  setInsertPolicy(QComboBox::NoInsert);
  view()->setItemDelegate(new TCaptionDelegate(view()));
  // Image paths longer than the list lose their middle.
  view()->setTextElideMode(Qt::ElideMiddle);
  connect(model(), &QAbstractItemModel::rowsInserted, this, &TCardDriveBox::FitListToEntries);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, &TCardDriveBox::FitListToEntries);
  connect(model(), &QAbstractItemModel::dataChanged, this, &TCardDriveBox::FitListToEntries);
  connect(model(), &QAbstractItemModel::modelReset, this, &TCardDriveBox::FitListToEntries);
}

void TCardDriveBox::AddDrive(const QString& drive, const QString& caption, const QString& shortCaption) {
  addItem(drive);
  const int at = count() - 1;
  setItemData(at, shortCaption, kShortCaptionRole);
  setItemData(at, caption, kCaptionRole);
  setItemData(at, caption.isEmpty() ? drive : caption, Qt::ToolTipRole);
  // The line showed the drive before its captions were there.
  lineEdit()->setToolTip(FullText());
  lineEdit()->update();
}

QString TCardDriveBox::ItemRole(int role) const {
  const QString text = currentText();
  const int at = findText(text);
  const QString value = at >= 0 ? itemData(at, role).toString() : QString();
  return value.isEmpty() ? text : value;
}

QString TCardDriveBox::ShownText() const { return ItemRole(kShortCaptionRole); }

QString TCardDriveBox::FullText() const { return ItemRole(kCaptionRole); }

void TCardDriveBox::FitListToEntries() {
  // The list grows to its longest entry (never narrower than the box); a
  // scroll bar, when the list needs one, comes on top.
  QAbstractItemView* list = view();
  int widest = count() > 0 ? list->sizeHintForColumn(0) : 0;
  widest += 2 * list->frameWidth();
  if (count() > maxVisibleItems()) widest += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(std::max(widest, 0));
}

TCardDriveLine::TCardDriveLine(TCardDriveBox* box) : TElidingLineEdit(box), box_(box) {
  // After the base's own tooltip (the text): the drive's whole description.
  connect(this, &QLineEdit::textChanged, this, [this] { setToolTip(box_->FullText()); });
}

QString TCardDriveLine::ShownText() const { return box_->ShownText(); }
