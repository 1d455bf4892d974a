// The yardstick of the window start-up benchmark: a bare Qt window of about
// the editor's size, shown as soon as the application exists.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("bare");
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
