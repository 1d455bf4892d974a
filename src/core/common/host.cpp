/*
 * Remembers only the latest caption and text, and counts every call.
 */
#include "common/host.h"

namespace host {

void TRecordingMessages::ShowMessage(const std::string& caption, const std::string& text) {
  lastCaption = caption;
  lastText = text;
  ++count;
}

}  // namespace host
