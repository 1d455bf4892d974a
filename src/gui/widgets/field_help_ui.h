#pragma once
// The core's explanations (editors/field_help.h) put on the window's controls:
// tooltip, "What's This" text and accessible name, applied where a control is made.

#include <QString>
#include <string_view>

#include "editors/field_help.h"

class QWidget;

namespace fieldhelp {

/// The tooltip of an entry, as rich text so that it wraps; empty for none.
QString ToolTip(const editors::TFieldHelp* help);
/// The tooltip's text without markup; empty for none.
QString PlainToolTip(const editors::TFieldHelp* help);
/// The longer "What's This" text of an entry; empty for none.
QString WhatsThis(const editors::TFieldHelp* help);
/// The caption without its '&' and trailing ':', or, where the entry has no
/// caption, the first words of its explanation.
QString AccessibleName(const editors::TFieldHelp& help);

/// Gives w the tooltip, "What's This" text and accessible description of the
/// entry key and, when w has no accessible name yet, the entry's. A key without an entry leaves w as it is.
void Explain(QWidget* w, std::string_view key);

}  // namespace fieldhelp
