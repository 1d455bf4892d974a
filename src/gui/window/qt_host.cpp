/*
 * Converts between the core's byte strings and Qt text, shows the core's messages, and runs
 * pending Qt events. Text passes through Windows-1252 by way of UTF-8, and paths use QFile's local
 * file-name encoding.
 */
#include "window/qt_host.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include "common/win1252.h"

namespace qthost {

QString FromAnsi(const std::string& bytes) { return QString::fromStdString(win1252::ToUtf8(bytes)); }

std::optional<std::string> ToAnsi(const QString& text) { return win1252::FromUtf8(text.toStdString()); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void TMessageBoxes::ShowMessage(const std::string& caption, const std::string& text) {
  // With an interceptor set, it gets the decoded caption and text and no box is shown.
  if (interceptor) {
    interceptor(FromAnsi(caption), FromAnsi(text));
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, FromAnsi(caption), FromAnsi(text), QMessageBox::Ok, parent_);
  box.exec();
}

void TEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace qthost
