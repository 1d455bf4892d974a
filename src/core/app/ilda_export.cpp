/*
 * Turns frame files or card slots into ILDA files. Frame files go through FrameFileAsIlda, which
 * decodes a raw card animation (.ara) directly and loads every other kind into an animation slot.
 * Card animations and texts are read from the drive and converted with the same card decoders the
 * preview uses. Every path ends in WriteIldaFile with a header name: the file's stem or the name
 * on the card.
 */
#include "app/ilda_export.h"

#include <cstdint>
#include <span>

#include "app/card_playback.h"
#include "card/card_anim_frames.h"
#include "common/regular_file.h"
#include "frames/anim.h"

namespace app {

common::TStatus FrameFileAsIlda(const std::string& path, std::vector<anim::TIldaFrame>& frames,
                                std::string& name, std::vector<std::string>& warnings) {
  // Set before any read, so the caller has a name even when the read fails; "/shows/tron1.ild"
  // gives "tron1".
  name = std::filesystem::path(path).stem().string();
  if (anim::FrameFileKindOf(path) == anim::TFrameFileKind::Ara) {
    const common::TResult<card::TDecodedAnim> decoded = card::ReadAraFile(path);
    // The decode failure becomes a failed status with its reason; warnings stay untouched on the
    // .ara path.
    if (!decoded) return decoded;
    frames = card::ToIldaFrames(*decoded);
    return {};
  }
  // ILDA has no point limit of its own: the frames keep every point of the file.
  anim::TAnimSlot slot;
  // Raises the slot's per-frame point limit to the file limit before loading.
  slot.framePointLimit = frame::kFileFramePoints;
  if (const common::TStatus read = slot.Load(path); !read)
    return common::Failure("Cannot read " + path +
                           (read.Error().empty() ? std::string() : ": " + read.Error()));
  // warnings is replaced, not appended to, and only after a successful load.
  warnings = slot.warnings;
  frames = anim::IldaFramesOf(slot);
  return {};
}

common::TStatus ExportFrameFile(const std::string& path, const std::filesystem::path& out,
                                anim::TIldaFormat format, std::vector<std::string>& warnings) {
  std::vector<anim::TIldaFrame> frames;
  std::string name;
  // A read failure returns before WriteIldaFile, so out is not written.
  if (common::TStatus read = FrameFileAsIlda(path, frames, name, warnings); !read) return read;
  return anim::WriteIldaFile(out, frames, format, name);
}

common::TStatus ExportCardAnim(fsio::TCardIo& io, const std::string& driveName, int slot,
                               const std::filesystem::path& out, anim::TIldaFormat format) {
  const common::TResult<card::TDecodedAnim> decoded = card::ReadCardAnim(io, driveName, slot);
  if (!decoded) return decoded;
  return anim::WriteIldaFile(out, card::ToIldaFrames(*decoded), format, decoded->name);
}

common::TStatus ExportCardText(fsio::TCardIo& io, const std::string& driveName, int slot,
                               const std::filesystem::path& out, anim::TIldaFormat format) {
  anim::TAnimSlot frames;
  const common::TResult<std::string> name = CardTextFrames(io, driveName, slot, frames);
  // The name the text slot has on the card becomes the ILDA header name.
  if (!name) return name;
  return anim::WriteIldaFile(out, anim::IldaFramesOf(frames), format, *name);
}

}  // namespace app
