#pragma once
// The frame file readers: the eleven-byte record family (.fla, .flx, .flc) and
// ILDA (.ild). Each works on bytes; the path variants open the file (asking the
// load's "locate this file" hook when it cannot be opened) and read it.
// Underneath, both readers hand their frames to a sink: an animation that
// keeps them all, or a stream that passes them on one at a time
// (frame_stream.h).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/rgb.h"
#include "frames/anim.h"
#include "frames/byte_source.h"

namespace anim {

/// The three files of the eleven-byte record family.
enum class TRecordKind { Fla, Flx, Flc };

/// .FLA and .FLX by the upper-cased extension of path; everything else is .FLC.
TRecordKind RecordKindOf(const std::string& path);

/// Size of one record of the family (little-endian words).
inline constexpr size_t kFrameRecordSize = 11;

/// Reads a record-family file held in memory into anim (cleared first).
/// A failure when the data end early; the frames read so far stay. Frames
/// with more points than a frame holds are cut, and *warnings gets one line
/// naming the first of them and the counts.
common::TStatus ReadRecordFile(TAnimSlot& anim, std::span<const uint8_t> bytes, TRecordKind kind,
                               std::vector<std::string>* warnings = nullptr);

/// Opens path (or what hooks.locate offers) and reads it, reporting progress to
/// hooks.progress; stores the path finally opened as anim.filename.
common::TStatus ReadRecordFile(TAnimSlot& anim, const std::string& path,
                               std::vector<std::string>* warnings = nullptr,
                               const TFrameLoadHooks& hooks = {});

using common::TRgb;
using TIldaPalette = std::array<TRgb, 256>;

/// The palette an ILDA load starts with.
const TIldaPalette& DefaultIldaPalette();

/// Size of the header in front of every ILDA section (big-endian numbers).
inline constexpr size_t kIldaHeaderSize = 32;

/// Reads ILDA data held in memory into anim (cleared first). Formats 0 and 1
/// (indexed 3D/2D), 2 (palette), 4 and 5 (true colour 3D/2D); format-3
/// true-colour tables are skipped. A header with an unknown format code
/// clears anim and fails. Data cut short, or followed by bytes that are no
/// ILDA section, keep every complete frame; each such repair adds a line to
/// *warnings. Data too short for a single header fail.
common::TStatus ReadIlda(TAnimSlot& anim, std::span<const uint8_t> bytes,
                         std::vector<std::string>* warnings = nullptr);

/// Opens path (or what hooks.locate offers) and reads it; filename stays.
common::TStatus ReadIlda(TAnimSlot& anim, const std::string& path,
                         std::vector<std::string>* warnings = nullptr, const TFrameLoadHooks& hooks = {});

/// Where a reader puts the frames it reads.
class IFrameSink {
 public:
  virtual ~IFrameSink() = default;
  /// An empty frame for the next frame of the file.
  virtual frame::TFrameObj& BeginFrame() = 0;
  /// The frame from BeginFrame is as complete as the file made it (a reader
  /// that fails part-way ends its last frame too). False: read no further.
  virtual bool EndFrame(frame::TFrameObj& frame) = 0;
  /// The frames so far do not count: the file is unreadable as a whole.
  virtual void DropFrames() = 0;
  /// A record-family file's header was read from openedPath.
  virtual void HeaderRead(const std::string& openedPath) { (void)openedPath; }
};

/// Reads record-family data from src into sink. A failure when the data end
/// early (the frames ended so far stand). progress, when given, receives
/// (frame + 1) * 100 / frames per frame and 0 at the end. Frames cut to their
/// point limit add one line to *warnings.
common::TStatus ReadRecordFrames(IFrameSink& sink, TByteSource& src, TRecordKind kind,
                                 const std::string& openedPath, const TProgressCallback* progress,
                                 std::vector<std::string>* warnings = nullptr);

/// Reads ILDA data from src into sink as ReadIlda reads it into an
/// animation: a failure (after DropFrames) when the data hold no frame or name
/// an unknown format; repairs of a damaged file add to *warnings.
common::TStatus ReadIldaFrames(IFrameSink& sink, TByteSource& src,
                               std::vector<std::string>* warnings = nullptr);

/// The sink of the whole-file readers: every frame is kept in anim.
class TAnimSink : public IFrameSink {
 public:
  explicit TAnimSink(TAnimSlot& anim, bool keepOpenedPath) : anim_(anim), keepOpenedPath_(keepOpenedPath) {}
  frame::TFrameObj& BeginFrame() override { return *anim_.AddFrame(); }
  bool EndFrame(frame::TFrameObj&) override { return true; }
  void DropFrames() override { anim_.Clear(); }
  void HeaderRead(const std::string& openedPath) override {
    if (keepOpenedPath_) anim_.filename = openedPath;
  }

 private:
  TAnimSlot& anim_;
  bool keepOpenedPath_;
};

}  // namespace anim
