#include "frames/frame_open.h"

namespace anim {

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

common::TResult<TOpenedFrameFile> OpenFrameFile(const std::string& slotFile, const std::string& path,
                                                const char* filter, const TLocateFrameFile* locate) {
  std::string current = path;
  for (;;) {
    auto source = std::make_unique<TByteSource>(current);
    if (source->Opened()) return TOpenedFrameFile{std::move(source), std::move(current)};
    // A FIFO or device of that name exists: reading it could block for ever.
    if (source->NotRegular()) return common::Failure(source->OpenError());
    std::optional<std::string> answer;
    // An empty answer means "ask again", as an empty name in a file dialog does.
    do {
      if (locate == nullptr || !*locate) break;
      answer = (*locate)(FileNamePart(slotFile), filter);
    } while (answer && answer->empty());
    if (!answer) return common::Failure("Cannot open file " + current);
    current = *answer;
  }
}

}  // namespace anim
