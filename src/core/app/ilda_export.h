#pragma once
// Export to ILDA: any frame file (ILDA, the record family, a raw card
// animation .ara) or an animation on a card, written as an ILDA file.
// Repeated points (Hold, a card point's dwell) are written as repeated points.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "frames/ilda_writer.h"

namespace fsio {
class TCardIo;
}

namespace app {

/// The frames of a frame file as ILDA frames, and the name for the ILDA
/// headers (the file's base name); the failure says why the file cannot be
/// read. warnings get what a damaged file lost.
common::TStatus FrameFileAsIlda(const std::string& path, std::vector<anim::TIldaFrame>& frames,
                                std::string& name, std::vector<std::string>& warnings);

/// FrameFileAsIlda saved as out.
common::TStatus ExportFrameFile(const std::string& path, const std::filesystem::path& out,
                                anim::TIldaFormat format, std::vector<std::string>& warnings);

/// Animation slot (0..63) of the card in driveName saved as out, decoded from
/// the card's own bytes.
common::TStatus ExportCardAnim(fsio::TCardIo& io, const std::string& driveName, int slot,
                               const std::filesystem::path& out, anim::TIldaFormat format);

/// Text slot (0..63) of the card in driveName saved as out: one ILDA frame
/// per scroll step, drawn with the card's SMS font as the player draws it.
common::TStatus ExportCardText(fsio::TCardIo& io, const std::string& driveName, int slot,
                               const std::filesystem::path& out, anim::TIldaFormat format);

}  // namespace app
