/*
 * Cleans text for ';'-separated session rows. Replaced copies the text and swaps each character
 * the predicate rejects for '_'. NameFieldText rejects ';', CR and LF; LastFieldText rejects only
 * CR and LF.
 */
#include "document/slot_names.h"

#include <algorithm>
#include <filesystem>

#include "common/win1252.h"

namespace document {

namespace {
std::string Replaced(std::string_view text, bool (*keep)(char)) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [keep](char c) { return !keep(c); }, '_');
  return out;
}
}  // namespace

std::string NameFieldText(std::string_view name) {
  return Replaced(name, [](char c) { return IsNameChar(c); });
}

std::string LastFieldText(std::string_view text) {
  return Replaced(text, [](char c) { return c != '\r' && c != '\n'; });
}

// For example, "shows/laser;show.ild" gives the stem "laser;show", which becomes "laser_show" and
// is cut to 8 bytes as "laser_sh".
std::string SlotNameFromFile(std::string_view file_name, size_t max_chars) {
  const std::string stem = std::filesystem::path(std::string(file_name)).stem().string();
  std::string name = NameFieldText(win1252::FromUtf8Lossy(stem, '_'));
  if (name.size() > max_chars) name.resize(max_chars);
  return name;
}

}  // namespace document
