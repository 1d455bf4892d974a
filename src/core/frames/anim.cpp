/*
 * Chooses a reader for an animation slot from its path, runs it, and records the outcome in the
 * slot's loaded, raw, warnings and load-error state. The slot owns its frames, and each frame is
 * created with the point limit the slot has at that moment.
 */
#include "frames/anim.h"

#include <utility>

#include "frames/frame_readers.h"

namespace anim {
namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

TFrameFileKind FrameFileKindOf(const std::string& path) {
  const std::string upper = UpperAscii(path);
  auto has = [&](const char* ext) { return upper.find(ext) != std::string::npos; };
  // Extensions are matched anywhere in the path, so "/shows/a.fla.bak" is read as a record file,
  // and the record family wins when a path holds several extensions.
  if (has(".FLX") || has(".FLC") || has(".FLA")) return TFrameFileKind::RecordFamily;
  if (has(".ARA")) return TFrameFileKind::Ara;
  if (has(".ILD")) return TFrameFileKind::Ilda;
  return TFrameFileKind::None;
}

TAnimSlot::~TAnimSlot() { frames_.clear(); }

void TAnimSlot::Clear() {
  loaded = false;
  frames_.clear();
}

void TAnimSlot::ClearWithNames() {
  Clear();
  name.clear();
  filename.clear();
  fromCard = false;
}

frame::TFrameObj* TAnimSlot::AddFrame() {
  // The limit is copied into the frame now, so changing framePointLimit later leaves frames
  // already added unchanged.
  frames_.push_back(std::make_unique<frame::TFrameObj>(this));
  frames_.back()->SetPointLimit(framePointLimit);
  return frames_.back().get();
}

frame::TFrameObj* TAnimSlot::GetFrame(int32_t i) const {
  if (i < 0 || i >= FrameCount()) return nullptr;
  return frames_[static_cast<size_t>(i)].get();
}

common::TStatus TAnimSlot::Load(const std::string& path, const TFrameLoadHooks& hooks) {
  filename = path;
  raw = false;
  loadError_.clear();
  warnings.clear();
  // This empty-text failure is what an empty path returns unchanged.
  common::TStatus read = common::Failure("");
  switch (FrameFileKindOf(path)) {
    case TFrameFileKind::RecordFamily:
      // A file that ends early keeps the frames read so far; loaded stays
      // false from the reader's Clear.
      read = ReadRecordFile(*this, path, &warnings, hooks);
      loaded = read.Ok();
      break;
    case TFrameFileKind::Ara:
      // Raw card animations are copied to the card as they are; their frames
      // are only for the preview, when the program can decode them.
      Clear();
      raw = true;
      loaded = true;
      // Without a readRaw hook the .ara load succeeds with no frames. With one, the hook's status
      // is returned and its error kept, while raw and loaded stay set.
      if (hooks.readRaw) {
        read = hooks.readRaw(path, *this);
        raw = true;
        loaded = true;
        loadError_ = read.Error();
        return read;
      }
      return {};
    case TFrameFileKind::Ilda:
      read = ReadIlda(*this, path, &warnings, hooks);
      loaded = read.Ok();
      break;
    case TFrameFileKind::None:
      if (path.empty()) return read;
      read = common::Failure("Unknown frame file type");
      loaded = false;
      break;
  }
  loadError_ = read.Error();
  return read;
}

void TAnimSlot::SwapFileWith(TAnimSlot& other) {
  std::swap(name, other.name);
  std::swap(filename, other.filename);
  std::swap(raw, other.raw);
  std::swap(fromCard, other.fromCard);
  std::swap(loadError_, other.loadError_);
}

}  // namespace anim
