#include "preview/draw_thread.h"
#include "text/running_text.h"

namespace preview {

TRunningTextThread::TRunningTextThread(TPreviewShared& shared, const TUiThreadCalls& ui,
                                       text::TRunningTextAnim* animation, frame::ICanvas* canvas,
                                       int32_t width, int32_t height, std::string text,
                                       const text::TGlyphSet* glyphs)
    : TDrawThread(shared, ui, animation, canvas, width, height),
      runningText_(animation),
      text_(std::move(text)),
      glyphs_(glyphs) {}

// The run reads members of this class, so it must end before they go.
TRunningTextThread::~TRunningTextThread() {
  Terminate();
  WaitFor();
}

void TRunningTextThread::Execute() {
  CopyOperations();
  if (text_.empty()) {
    CallStop();
    return;
  }
  if (runningText_ == nullptr || glyphs_ == nullptr) return;
  try {
    const text::TTextLayout layout = text::LayoutText(text_, *glyphs_);
    runningText_->Clear();
    frame::TFrameObj* f = runningText_->AddFrame();
    // Offsets are text units; the window is 1000 wide and a step scrolls by 10.
    const int32_t startOffset = layout.startOffset;
    const int32_t last = static_cast<int32_t>(layout.end) + 1000;
    int32_t offset = startOffset;
    while (offset <= last) {
      if (Terminated()) {
        CallStop();
        return;
      }
      text::ComposeStep(*f, layout, offset);
      if (!Step(f)) return;
      offset += 10;
      if (shared_.loop.load() && offset >= last) offset = startOffset;
    }
    CallStop();
  } catch (...) {
    CallStop();
  }
}

}  // namespace preview
