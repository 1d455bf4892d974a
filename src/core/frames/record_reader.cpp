// The eleven-byte record family: .fla, .flx and .flc files are plain sequences
// of records (words little-endian): a file header (two records for .fla, one
// otherwise) whose last w0 is the frame count, then per frame a header record
// (w0 = points, .fla: w1 + 1 = Repeat) and its point records.
#include <algorithm>

#include "common/byteorder.h"
#include "frames/byte_source.h"
#include "frames/frame_cuts.h"
#include "frames/frame_open.h"
#include "frames/frame_readers.h"

namespace anim {
namespace {

constexpr char kReadPastEnd[] = "Read beyond end of file";

// Record offsets.
constexpr size_t kW0 = 0;
constexpr size_t kW1 = 2;
constexpr size_t kW2 = 4;
constexpr size_t kC0 = 6;
constexpr size_t kC1 = 7;
constexpr size_t kC2 = 8;
constexpr size_t kStatus = 9;
static_assert(kStatus + 2 == kFrameRecordSize, "one unused byte closes the record");

// File units (0..65535) to frame units: 32051 -> 2047, 64102 -> 4094, 65535 -> 4186.
inline int32_t ToFrameUnits(uint16_t v) {
  return static_cast<int32_t>(((static_cast<int64_t>(v) * 156) / 10) * 4095 / 1000000);
}

std::string UpperExtension(const std::string& path) {
  const std::string name = FileNamePart(path);
  const size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

}  // namespace

namespace {

common::TStatus ReadRecords(IFrameSink& sink, TByteSource& src, TRecordKind kind,
                            const std::string& openedPath, const TProgressCallback* progress,
                            TCutFrames& cut) {
  const uint8_t* rec = nullptr;
  const int headerRecords = kind == TRecordKind::Fla ? 2 : 1;
  for (int h = 0; h < headerRecords; ++h) {
    rec = src.Take(kFrameRecordSize);
    if (rec == nullptr) return common::Failure(kReadPastEnd);
  }
  const int32_t frames = byteorder::GetLE16(rec + kW0);
  sink.HeaderRead(openedPath);

  const bool report = progress != nullptr && *progress;
  const bool flx = kind == TRecordKind::Flx;
  for (int32_t i = 0; i < frames; ++i) {
    if (report) (*progress)((i + 1) * 100 / frames);
    frame::TFrameObj* f = &sink.BeginFrame();
    // A file that ends early keeps the frames read so far, this one included.
    auto endEarly = [&] {
      sink.EndFrame(*f);
      return common::Failure(kReadPastEnd);
    };
    rec = src.Take(kFrameRecordSize);
    if (rec == nullptr) return endEarly();
    const int32_t points = byteorder::GetLE16(rec + kW0);
    if (kind == TRecordKind::Fla) f->repeat = byteorder::GetLE16(rec + kW1) + 1;
    f->ReservePoints(static_cast<int32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(points), src.Remaining() / kFrameRecordSize)));
    bool cutHere = false;
    for (int32_t j = 0; j < points; ++j) {
      rec = src.Take(kFrameRecordSize);
      if (rec == nullptr) return endEarly();
      const uint8_t status = rec[kStatus];
      const uint16_t w0 = byteorder::GetLE16(rec + kW0);
      const uint16_t w1 = byteorder::GetLE16(rec + kW1);
      // A dark first point near the origin is a leftover of the writer, not a move.
      if (j == 0 && status == 0 && w0 < 200 && w1 < 200) continue;
      const uint8_t hold = (status == 2 || status == 3) ? 4 : 0;
      const uint8_t r = flx ? 0 : rec[kC0];
      const uint8_t g = flx ? 255 : rec[kC1];
      const uint8_t b = flx ? 0 : rec[kC2];
      if (f->AddPoint(ToFrameUnits(w0), ToFrameUnits(w1), ToFrameUnits(byteorder::GetLE16(rec + kW2)), status,
                      hold, r, g, b) == nullptr &&
          !cutHere) {
        cutHere = true;
        cut.Note(i + 1, static_cast<uint32_t>(points), f->PointLimit());
      }
    }
    if (!sink.EndFrame(*f)) break;
  }
  if (report) (*progress)(0);
  return {};
}

}  // namespace

common::TStatus ReadRecordFrames(IFrameSink& sink, TByteSource& src, TRecordKind kind,
                                 const std::string& openedPath, const TProgressCallback* progress,
                                 std::vector<std::string>* warnings) {
  // A file that ends early keeps its frames, cut ones included: the cut is
  // reported either way.
  TCutFrames cut;
  common::TStatus read = ReadRecords(sink, src, kind, openedPath, progress, cut);
  cut.AddTo(warnings);
  return read;
}

TRecordKind RecordKindOf(const std::string& path) {
  const std::string ext = UpperExtension(path);
  if (ext == ".FLX") return TRecordKind::Flx;
  if (ext == ".FLA") return TRecordKind::Fla;
  return TRecordKind::Flc;
}

common::TStatus ReadRecordFile(TAnimSlot& anim, std::span<const uint8_t> bytes, TRecordKind kind,
                               std::vector<std::string>* warnings) {
  anim.Clear();
  TByteSource src(bytes);
  TAnimSink sink(anim, false);
  return ReadRecordFrames(sink, src, kind, std::string(), nullptr, warnings);
}

common::TStatus ReadRecordFile(TAnimSlot& anim, const std::string& path, std::vector<std::string>* warnings,
                               const TFrameLoadHooks& hooks) {
  anim.Clear();
  const common::TResult<TOpenedFrameFile> opened =
      OpenFrameFile(anim.filename, path, kRecordFileFilter, &hooks.locate);
  if (!opened) return opened;
  TAnimSink sink(anim, true);
  return ReadRecordFrames(sink, *opened->source, RecordKindOf(opened->path), opened->path, &hooks.progress,
                          warnings);
}

}  // namespace anim
