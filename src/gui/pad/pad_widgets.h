#pragma once
// The pieces of the player's front: flat keys with a picture face, the small
// lights beside them, their captions and the frames behind key groups.

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

/// A flat key showing a face picture; pressed, the face sinks by one pixel.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent = nullptr);
  void SetFace(const QPixmap& face);
  const QPixmap& Face() const { return face_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap face_;
  QPixmap sizedFace_;  // drawn once for the key's size when it has no face of its own
};

/// A key's light: a 10 x 10 transparent picture showing "on" or "off".
class TLight : public QWidget {
  Q_OBJECT
 public:
  explicit TLight(QWidget* parent = nullptr);
  void SetOn(bool on);
  bool IsOn() const { return on_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_ = false;
};

/// A key's caption: 8 pt silver text on a transparent ground.
class TKeyCaption : public QLabel {
  Q_OBJECT
 public:
  explicit TKeyCaption(QWidget* parent = nullptr);
};

/// The filled rectangle (pen 3 px RGB 46,46,46, fill RGB 100,100,100) and the
/// blue 1 px outline one pixel outside it, behind one group of keys.
class TGroupFrame : public QWidget {
  Q_OBJECT
 public:
  /// inner: from the group's first key's top-left to its last key's bottom-right.
  TGroupFrame(QWidget* parent, const QRect& inner);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
