// The second yardstick of the window start-up benchmark: a window with one of
// each kind of control the editor's first paint has (a label, an editable
// combo box, a spin box, a menu bar, a table of 64 rows on a page), shown as
// soon as they exist. Between the bare window and this one lies what Qt
// itself costs for a window that shows text and controls; the editor's own
// start-up is what lies beyond it.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("controls");
  window.resize(860, 616);
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  auto* label = new QLabel("CF-card name:", client);
  label->setGeometry(712, 12, 140, 14);
  auto* combo = new QComboBox(client);
  combo->setEditable(true);
  combo->setGeometry(712, 28, 118, 22);
  auto* spin = new QSpinBox(client);
  spin->setGeometry(746, 58, 50, 22);
  for (const char* title : {"&File", "&Edit", "&Transfer", "&Settings", "&Options", "&Help"})
    window.menuBar()->addMenu(title)->addAction("Item");
  auto* pages = new QStackedWidget(client);
  pages->setGeometry(0, 456, 860, 160);
  auto* model = new QStandardItemModel(64, 6, &window);
  for (int row = 0; row < 64; ++row)
    model->setItem(row, 0, new QStandardItem(QString("Anim%1").arg(row + 1)));
  auto* table = new QTableView(pages);
  table->setModel(model);
  pages->addWidget(table);
  window.show();
  return QApplication::exec();
}
