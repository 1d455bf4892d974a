#include "frames/frame_stream.h"

#include <memory>

#include "frames/byte_source.h"
#include "frames/frame_open.h"
#include "frames/frame_readers.h"

namespace anim {
namespace {

// Hands each frame on and then reuses it (and its point memory) for the next.
class TStreamSink : public IFrameSink {
 public:
  TStreamSink(const TFrameVisitor& visit, TFrameStreamResult& result) : visit_(visit), result_(result) {}
  frame::TFrameObj& BeginFrame() override {
    frame_.Reset();
    return frame_;
  }
  bool EndFrame(frame::TFrameObj& frame) override {
    ++result_.frames;
    ++result_.framesKept;
    if (visit_(frame)) return true;
    result_.stopped = true;
    return false;
  }
  void DropFrames() override { result_.framesKept = 0; }
  void HeaderRead(const std::string& openedPath) override { result_.keptPath = openedPath; }

 private:
  const TFrameVisitor& visit_;
  TFrameStreamResult& result_;
  frame::TFrameObj frame_;
};

}  // namespace

TFrameStreamOptions TFrameStreamOptions::Shared() {
  TFrameStreamOptions options;
  options.locate = &TAnimSlot::LocateCallback();
  options.progress = &TAnimSlot::ProgressCallback();
  return options;
}

TFrameStreamResult StreamFrameFile(const std::string& path, const TFrameVisitor& visit,
                                   const TFrameStreamOptions& options) {
  TFrameStreamResult result;
  if (path.empty()) return result;
  const std::string& slotFile = options.slotFile.empty() ? path : options.slotFile;
  TStreamSink sink(visit, result);
  std::string opened;
  switch (FrameFileKindOf(path)) {
    case TFrameFileKind::RecordFamily: {
      std::unique_ptr<TByteSource> src =
          OpenFrameFile(slotFile, path, kRecordFileFilter, options.locate, opened, result.error);
      if (src) {
        result.ok = ReadRecordFrames(sink, *src, RecordKindOf(opened), opened, options.progress, result.error);
      }
      return result;
    }
    case TFrameFileKind::Ara:
      result.raw = true;
      result.ok = true;
      return result;
    case TFrameFileKind::Ilda: {
      std::unique_ptr<TByteSource> src =
          OpenFrameFile(slotFile, path, kIldaFileFilter, options.locate, opened, result.error);
      if (src) result.ok = ReadIldaFrames(sink, *src, result.error, &result.warnings);
      return result;
    }
    case TFrameFileKind::None:
      break;
  }
  result.error = "Unknown frame file type";
  return result;
}

void TakeStreamOutcome(TAnimSlot& slot, const TFrameStreamResult& result) {
  slot.Clear();
  slot.raw = result.raw;
  slot.lastError = result.error;
  slot.warnings = result.warnings;
  if (!result.keptPath.empty()) slot.filename = result.keptPath;
}

}  // namespace anim
