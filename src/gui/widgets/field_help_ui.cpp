#include "widgets/field_help_ui.h"

#include <QRegularExpression>
#include <QWidget>

#include "window/qt_host.h"

namespace fieldhelp {

QString ToolTip(const editors::TFieldHelp* help) {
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
  const qsizetype stop = summary.indexOf(QRegularExpression("[.:;]"));
  return (stop > 0 ? summary.left(stop) : summary).section(' ', 0, 5);
}

void Explain(QWidget* w, std::string_view key) {
  const editors::TFieldHelp* help = editors::FindFieldHelp(key);
  if (!w || !help) return;
  w->setToolTip(ToolTip(help));
  w->setWhatsThis(WhatsThis(help));
  if (w->accessibleName().isEmpty()) w->setAccessibleName(AccessibleName(*help));
}

}  // namespace fieldhelp
