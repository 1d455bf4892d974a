#pragma once
// The one-page overview of a show: a heading with date and time, then per slot
// number the animation's file name and the text slot's value.

#include <QDateTime>
#include <QString>
#include <vector>

class QPrinter;

namespace document {
class TShowDocument;
}  // namespace document

namespace session_print {

/// One text placed on the page; y is the top of the text.
struct TItem {
  int x = 0;
  int y = 0;
  int pointSize = 12;
  QString text;
};

/// One printed row: slot number 1..64, file name without folder, text value.
struct TRow {
  int number = 0;
  QString file;
  QString text;
};

/// Rounds to the nearest integer, halves to even.
int Round(double v);

/// The file name of a path without its folder; both '/' and '\' separate.
QString BaseName(const QString& path);

/// The rows of a show (what was typed into the grids is in the document already).
std::vector<TRow> Rows(const document::TShowDocument& doc);

/// Places heading, column heads and rows on a page of width x height printer
/// pixels, with h12 and h9 the heights of "A" at 12 and 9 points.
std::vector<TItem> Layout(int width, int height, int h12, int h9, const std::vector<TRow>& rows,
                          const QDateTime& now);

/// Prints the rows on printer as one document "Kestrava Zephra Session".
/// False when the printer could not be started.
bool Print(QPrinter& printer, const std::vector<TRow>& rows, const QDateTime& now);

}  // namespace session_print
