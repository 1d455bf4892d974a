#include "window/session_print.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "document/show_document.h"
#include "window/qt_host.h"

namespace session_print {

int Round(double v) {
  // Banker's rounding, as the printout's positions were always computed.
  const double r = std::nearbyint(v);  // default mode rounds halves to even
  return static_cast<int>(r);
}

QString BaseName(const QString& path) {
  const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? path : path.mid(cut + 1);
}

std::vector<TRow> Rows(const document::TShowDocument& doc) {
  std::vector<TRow> rows;
  rows.reserve(64);
  for (int n = 1; n <= 64; ++n) {
    rows.push_back(
        {n, BaseName(qthost::FromPath(doc.Anim(n - 1).filename)), qthost::FromAnsi(doc.Text(n - 1).val)});
  }
  return rows;
}

std::vector<TItem> Layout(int width, int height, int h12, int h9, const std::vector<TRow>& rows,
                          const QDateTime& now) {
  std::vector<TItem> items;
  const int x1 = Round(0.05 * width);
  int y = Round(0.03 * height);
  const QLocale locale = QLocale::system();
  items.push_back({x1, y, 12, QString("Zephra Session %1").arg(locale.toString(now, QLocale::ShortFormat))});
  const int step = Round(1.1 * h9);
  y += Round(1.1 * h12) * 3 / 2;
  const int x2 = Round(0.1 * width);
  const int x3 = Round(0.3 * width);
  items.push_back({x1, y, 9, "Pos"});
  items.push_back({x2, y, 9, "Anim"});
  items.push_back({x3, y, 9, "Text"});
  y += step * 5 / 4;
  for (const TRow& r : rows) {
    items.push_back({x1, y, 9, QString::number(r.number)});
    items.push_back({x2, y, 9, r.file});
    items.push_back({x3, y, 9, r.text});
    y += step;
  }
  return items;
}

bool Print(QPrinter& printer, const std::vector<TRow>& rows, const QDateTime& now) {
  printer.setDocName("Kestrava Zephra Session");
  QPainter p;
  if (!p.begin(&printer)) return false;
  QFont f12("Arial", 12);
  QFont f9("Arial", 9);
  const int h12 = QFontMetrics(f12, &printer).height();
  const int h9 = QFontMetrics(f9, &printer).height();
  const std::vector<TItem> items = Layout(printer.width(), printer.height(), h12, h9, rows, now);
  for (const TItem& it : items) {
    const QFont& f = it.pointSize == 12 ? f12 : f9;
    p.setFont(f);
    p.drawText(QPoint(it.x, it.y + QFontMetrics(f, &printer).ascent()), it.text);
  }
  return p.end();
}

}  // namespace session_print
