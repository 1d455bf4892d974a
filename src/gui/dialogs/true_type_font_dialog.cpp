/*
 * Presents a modal font picker limited to scalable faces, a 6 to 48 point size and four style
 * check boxes, and converts between those controls and a TFontChoice. Fill sets the controls from
 * a choice, and Choice builds a new one from them, always marked as TrueType. The caller runs the
 * dialog itself between the two calls.
 */
#include "dialogs/true_type_font_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TTrueTypeFontDialog::TTrueTypeFontDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FontDialog1");
  setWindowTitle("Font");
  setModal(true);
  auto* form = new QFormLayout(this);
  face_ = new QFontComboBox(this);
  face_->setObjectName("FontFace");
  fieldhelp::Explain(face_, "font.FontFace");
  face_->setFontFilters(QFontComboBox::ScalableFonts);
  size_ = new QSpinBox(this);
  size_->setObjectName("FontSize");
  fieldhelp::Explain(size_, "font.FontSize");
  size_->setRange(6, 48);
  form->addRow("Font:", face_);
  form->addRow("Size:", size_);
  // Each check box gets field help under the key "font." plus its object name, for example
  // font.FontBold for the bold box.
  auto addCheck = [&](const char* name, const char* text) {
    auto* cb = new QCheckBox(text, this);
    cb->setObjectName(name);
    fieldhelp::Explain(cb, std::string("font.") + name);
    form->addRow(QString(), cb);
    return cb;
  };
  bold_ = addCheck("FontBold", "Bold");
  italic_ = addCheck("FontItalic", "Italic");
  underline_ = addCheck("FontUnderline", "Underline");
  strikeout_ = addCheck("FontStrikeout", "Strikeout");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void TTrueTypeFontDialog::Fill(const document::TFontChoice& c) {
  face_->setCurrentFont(QFont(qthost::FromAnsi(c.name)));
  // A stored size outside 6 to 48 is clamped by the spin box, so Choice then returns the clamped
  // value.
  size_->setValue(c.size);
  // Each style is a bit in c.style; a style of Bold|Italic checks the first two boxes and clears
  // the other two.
  bold_->setChecked(c.style & document::TFontChoice::Bold);
  italic_->setChecked(c.style & document::TFontChoice::Italic);
  underline_->setChecked(c.style & document::TFontChoice::Underline);
  strikeout_->setChecked(c.style & document::TFontChoice::Strikeout);
}

document::TFontChoice TTrueTypeFontDialog::Choice() const {
  document::TFontChoice c;
  c.ttf = true;
  // Face names are ASCII in practice; one that 1252 cannot hold keeps Arial.
  c.name = qthost::ToAnsi(face_->currentFont().family()).value_or("Arial");
  c.size = size_->value();
  // Unchecked boxes contribute 0, so with no box checked the style is 0.
  c.style = (bold_->isChecked() ? document::TFontChoice::Bold : 0) |
            (italic_->isChecked() ? document::TFontChoice::Italic : 0) |
            (underline_->isChecked() ? document::TFontChoice::Underline : 0) |
            (strikeout_->isChecked() ? document::TFontChoice::Strikeout : 0);
  return c;
}
