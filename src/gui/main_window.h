#pragma once

#include <QMainWindow>

/// The main window of the show editor: the front of the player.
class TXSPmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TXSPmain(QWidget* parent = nullptr);
};
