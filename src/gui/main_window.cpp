/*
 * Main window with its object name, title and fixed 860 by 616 size.
 */
#include "main_window.h"

TXSPmain::TXSPmain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("XSPmain");
  setWindowTitle("   XSP Zephra");
  setFixedSize(860, 616);
}
