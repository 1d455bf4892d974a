#include "card/card_anim_frames.h"

#include "card/card_image.h"
#include "common/byteorder.h"
#include "frames/anim.h"
#include "transfer/fsio.h"

namespace card {

int32_t ToEditorFrames(const TDecodedAnim& decoded, anim::TAnimSlot& anim) {
  anim.Clear();
  int32_t dropped = 0;
  for (const TDecodedFrame& f : decoded.frames) {
    frame::TFrameObj* out = anim.AddFrame();
    out->Repeat = f.repeat;
    for (const TDecodedPoint& p : f.points) {
      frame::TPointObj q;
      q.X = p.x, q.Y = p.y, q.Z = 2048;
      q.R = p.r, q.G = p.g, q.B = p.b;
      q.Status = p.lit ? 1 : 0;
      q.Hold = p.dwell;
      // Copied as they are: no travel points added.
      if (out->AddShiftedCopy(q, 0, 0, 0) == nullptr) ++dropped;
    }
  }
  anim.loaded = true;
  return dropped;
}

std::vector<anim::TIldaFrame> ToIldaFrames(const TDecodedAnim& decoded) {
  std::vector<anim::TIldaFrame> frames(decoded.frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    anim::TIldaFrame& out = frames[k];
    out.reserve(decoded.frames[k].points.size());
    for (const TDecodedPoint& p : decoded.frames[k].points)
      out.insert(out.end(), size_t{p.dwell} + 1, anim::TIldaPoint{p.x, p.y, 2048, p.r, p.g, p.b, !p.lit});
  }
  return frames;
}

bool ReadCardAnimImage(const std::string& driveName, int slot, std::vector<uint8_t>& image,
                       uint32_t& startSector, std::string& error) {
  if (slot < 0 || slot >= kCardSlots) {
    error = "There is no animation slot " + std::to_string(slot + 1) + " (1-64)";
    return false;
  }
  const int handle = fsio::OpenCardDrive(driveName, fsio::TAccess::Read);
  if (handle < 0) {
    error = "Cannot open the card drive \"" + driveName + "\": " + fsio::LastCardError();
    return false;
  }
  fsio::TCardDriveGuard guard(handle);
  const std::optional<uint32_t> origin = fsio::CardDataOrigin(handle);
  std::array<uint8_t, kHeaderBytes> header{};
  if (!origin || !fsio::ReadCardData(handle, header.data(), header.size(),
                                     RelativeSectorOffset(*origin, region_sector::kHeader))) {
    error = "Cannot read the card header of \"" + driveName + "\": " + fsio::LastCardError();
    return false;
  }
  const int w = header_word::kAnimPairs + 2 * slot;
  startSector = (uint32_t{byteorder::GetLE16(header.data() + 2 * w)} << 16) |
                byteorder::GetLE16(header.data() + 2 * w + 2);
  if (startSector < kSectorBaseOffset) {
    error = "Animation slot " + std::to_string(slot + 1) + " is empty on the card";
    return false;
  }
  TSector first{};
  if (!fsio::ReadCardData(handle, first.data(), first.size(), CardSectorOffset(startSector))) {
    error = "Cannot read animation " + std::to_string(slot + 1) + " from the card: " + fsio::LastCardError();
    return false;
  }
  const uint16_t sectors = byteorder::GetLE16(first.data() + 12);
  image.assign(size_t{sectors} * kSectorBytes, 0);
  if (sectors == 0 ||
      !fsio::ReadCardData(handle, image.data(), image.size(), CardSectorOffset(startSector))) {
    error = "Cannot read animation " + std::to_string(slot + 1) + " (" + std::to_string(sectors) +
            " sectors) from the card: " + fsio::LastCardError();
    return false;
  }
  return true;
}

bool ReadCardAnim(const std::string& driveName, int slot, TDecodedAnim& decoded, std::string& error) {
  std::vector<uint8_t> image;
  uint32_t start = 0;
  if (!ReadCardAnimImage(driveName, slot, image, start, error)) return false;
  decoded = DecodeCardAnim(image, start);
  if (decoded.error) {
    error = "Animation " + std::to_string(slot + 1) + " on the card cannot be played: " + decoded.error->what;
    return false;
  }
  return true;
}

}  // namespace card
