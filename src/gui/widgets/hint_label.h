#pragma once
// The hint line's label below the pad: editors' usage hints beside their
// control, the window's own messages from the line's start. A text too long
// for the line loses its end; the whole of it is the tooltip.

#include <QLabel>

class THintLabel : public QLabel {
  Q_OBJECT
 public:
  /// Where the window's messages start, and the gap kept to the line's right end.
  static constexpr int kMargin = 8;

  explicit THintLabel(QWidget* parent = nullptr);

  /// A message of the window's own, from the line's start.
  void ShowMessage(const QString& text);
  /// A hint beside a control: from the control's left edge (x in the line's
  /// coordinates), or as near it as the line lets the whole hint be.
  void ShowAt(int x, const QString& text);
  /// The text shown, whole (text() may have lost its end).
  const QString& FullText() const { return full_; }
  /// Takes the width the line leaves from where the label starts.
  void FitToLine();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Place(int x, const QString& text);
  void Elide();

  QString full_;
};
