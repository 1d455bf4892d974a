/*
 * Streams a frame file to a visitor one frame at a time and builds the outcome that
 * TAnimSlot::Load would have given. StreamFrameFile picks a reader from the file kind, opens the
 * file through OpenFrameFile and feeds a TStreamSink. The sink counts the frames and reports read
 * progress from the source's position. It also records a stop, a drop or the opened path in the
 * caller's result. TakeStreamOutcome then copies the parts of that result other than frames into a
 * slot.
 */
#include "frames/frame_stream.h"

#include <algorithm>
#include <memory>

#include "frames/byte_source.h"
#include "frames/frame_open.h"
#include "frames/frame_readers.h"

namespace anim {
namespace {

// Hands each frame on and then reuses it (and its point memory) for the next.
class TStreamSink : public IFrameSink {
 public:
  // The sink holds references, so visit, readProgress and result must outlive it. In
  // StreamFrameFile they are the caller's arguments and the local result.
  TStreamSink(const TFrameVisitor& visit, const TProgressCallback& readProgress, TFrameStreamResult& result)
      : visit_(visit), readProgress_(readProgress), result_(result) {}
  void ReadFrom(const TByteSource& src) { src_ = &src; }
  frame::TFrameObj& BeginFrame() override {
    frame_.Reset();
    return frame_;
  }
  bool EndFrame(frame::TFrameObj& frame) override {
    ++result_.frames;
    ++result_.framesKept;
    // Progress follows the bytes consumed, not the frames. For a 1000-byte source with 250 bytes
    // remaining it is (1000 - 250) * 100 / 1000 = 75. percent_ starts at -1, so the first frame
    // always reports and later frames report only on a change.
    if (readProgress_ && src_ != nullptr && src_->Size() > 0) {
      const uint64_t size = src_->Size();
      const auto percent = static_cast<int>((size - std::min(size, src_->Remaining())) * 100 / size);
      if (percent != percent_) readProgress_(percent_ = percent);
    }
    if (visit_(frame)) return true;
    result_.stopped = true;
    return false;
  }
  // Only framesKept is zeroed; frames still counts every frame the visitor saw.
  void DropFrames() override { result_.framesKept = 0; }
  void HeaderRead(const std::string& openedPath) override { result_.keptPath = openedPath; }

 private:
  const TFrameVisitor& visit_;
  const TProgressCallback& readProgress_;
  TFrameStreamResult& result_;
  const TByteSource* src_ = nullptr;
  int percent_ = -1;
  frame::TFrameObj frame_;
};

}  // namespace

// The options point into hooks, so hooks must outlive the read. slotFile and readProgress stay
// empty.
TFrameStreamOptions TFrameStreamOptions::From(const TFrameLoadHooks& hooks) {
  TFrameStreamOptions options;
  options.locate = &hooks.locate;
  options.progress = &hooks.progress;
  return options;
}

TFrameStreamResult StreamFrameFile(const std::string& path, const TFrameVisitor& visit,
                                   const TFrameStreamOptions& options) {
  TFrameStreamResult result;
  // An empty path keeps the default status, Failure(""), and opens nothing.
  if (path.empty()) return result;
  const std::string& slotFile = options.slotFile.empty() ? path : options.slotFile;
  TStreamSink sink(visit, options.readProgress, result);
  const TFrameFileKind kind = FrameFileKindOf(path);
  if (kind == TFrameFileKind::None) {
    result.status = common::Failure("Unknown frame file type");
    return result;
  }
  // .ara files are neither opened nor read: they succeed as raw, with no frames.
  if (kind == TFrameFileKind::Ara) {
    result.raw = true;
    result.status = {};
    return result;
  }
  const bool ilda = kind == TFrameFileKind::Ilda;
  const common::TResult<TOpenedFrameFile> opened =
      OpenFrameFile(slotFile, path, ilda ? kIldaFileFilter : kRecordFileFilter, options.locate);
  if (!opened) {
    result.status = opened;
    return result;
  }
  result.opened = true;
  TByteSource& src = *opened->source;
  // Without this call src_ stays null and readProgress is never called.
  sink.ReadFrom(src);
  result.status = ilda ? ReadIldaFrames(sink, src, &result.warnings)
                       : ReadRecordFrames(sink, src, RecordKindOf(opened->path), opened->path,
                                          options.progress, &result.warnings);
  return result;
}

void TakeStreamOutcome(TAnimSlot& slot, const TFrameStreamResult& result) {
  slot.Clear();
  slot.raw = result.raw;
  slot.loadError_ = result.status.Error();
  slot.warnings = result.warnings;
  // An empty keptPath (an ILDA file, or a header never read) leaves the slot's filename unchanged.
  if (!result.keptPath.empty()) slot.filename = result.keptPath;
}

}  // namespace anim
