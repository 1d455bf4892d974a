#include "widgets/field_help_ui.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include "window/qt_host.h"

namespace fieldhelp {

namespace {

// Characters on a tooltip's line: a plain-text tooltip would stand on one line
// as long as the explanation, and the label's own wrapping of rich text makes
// a narrow column of it.
constexpr qsizetype kTipLine = 64;

}  // namespace

QString ToolTip(const editors::TFieldHelp* help) {
  if (!help) return {};
  QStringList lines;
  QString line;
  for (const QString& word : PlainToolTip(help).split(' ', Qt::SkipEmptyParts)) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > kTipLine) {
      lines << line.toHtmlEscaped();
      line.clear();
    }
    line += (line.isEmpty() ? "" : " ") + word;
  }
  if (!line.isEmpty()) lines << line.toHtmlEscaped();
  return "<p style=\"white-space:pre\">" + lines.join("<br>") + "</p>";
}

QString PlainToolTip(const editors::TFieldHelp* help) {
  return help ? qthost::FromAnsi(editors::ToolTipText(*help)) : QString();
}

QString WhatsThis(const editors::TFieldHelp* help) {
  return help ? qthost::FromAnsi(editors::DetailText(*help)) : QString();
}

QString AccessibleName(const editors::TFieldHelp& help) {
  QString name = qthost::FromAnsi(std::string(help.caption));
  name.remove('&');
  while (name.endsWith(':')) name.chop(1);
  if (!name.trimmed().isEmpty()) return name.trimmed();
  // The explanation's first words, up to its first stop.
  const QString summary = qthost::FromAnsi(std::string(help.summary));
  static const QRegularExpression kStop("[.:;]");
  const qsizetype stop = summary.indexOf(kStop);
  return (stop > 0 ? summary.left(stop) : summary).section(' ', 0, 5);
}

void Explain(QWidget* w, std::string_view key) {
  const editors::TFieldHelp* help = editors::FindFieldHelp(key);
  if (!w || !help) return;
  w->setToolTip(ToolTip(help));
  w->setWhatsThis(WhatsThis(help));
  // Screen readers read the description as it is, without markup.
  w->setAccessibleDescription(PlainToolTip(help));
  if (w->accessibleName().isEmpty()) w->setAccessibleName(AccessibleName(*help));
}

}  // namespace fieldhelp
