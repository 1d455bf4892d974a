/*
 * Models the front's 64-button slot pad and its function-button lights for a view to paint.
 * SetMode and ToggleShift call Refresh, which reads the document's slots of the current mode into
 * captions and used flags that Click and BlinkTick then rely on. BlinkTick alternates a short lit
 * and a long dark phase for used buttons and for active lights that are not steady. The loop,
 * preview and laser-device methods switch function lights between steady and blinking.
 */
#include "editors/pad.h"

#include <utility>

namespace editors {

namespace {

// Pad geometry of the main window: four rows of 16 buttons, 46 x 46 pixels,
// the columns in four groups of four.
constexpr int kRowTops[4] = {239, 285, 339, 385};
constexpr int kColumnLefts[16] = {7, 53, 99, 145, 199, 245, 291, 337, 391, 437, 483, 529, 583, 629, 675, 721};

constexpr size_t kCaptionLength = 8;
const std::string kEmpty;

std::string First(const std::string& s, size_t n) { return s.substr(0, n); }

}  // namespace

TPadModel::TPadModel(document::TShowDocument& doc, bool show64, bool riya)
    : doc_(doc), show64_(show64), riya_(riya) {
  // Every mode key, Shift, Loop and Esc start blinking; Preview blinks only when the RIYA flag was
  // given.
  for (TFunctionButton b :
       {TFunctionButton::Anim, TFunctionButton::Text, TFunctionButton::Beam, TFunctionButton::Chaser,
        TFunctionButton::Shift, TFunctionButton::Loop, TFunctionButton::Esc})
    Fn(b).active = true;
  Fn(TFunctionButton::Preview).active = riya;
}

TPadRect TPadModel::ButtonRect(int i) {
  if (i < 0 || i >= kButtons) return {};
  // Button 37 lies in column 37 % 16 = 5 and row 37 / 16 = 2, so left 245 and top 339; an
  // out-of-range index gives an all-zero rect that no point is inside.
  return {kColumnLefts[i % 16], kRowTops[i / 16], kButtonSize, kButtonSize};
}

TPadRect TPadModel::PadRect() {
  const TPadRect first = ButtonRect(0), last = ButtonRect(kButtons - 1);
  return {first.left, first.top, last.left + last.width - first.left, last.top + last.height - first.top};
}

int TPadModel::HitTest(int x, int y) const {
  // While 32 are shown, only the first 32 buttons can be hit; neighbours share border pixels, and
  // a point on a border hits none.
  for (int i = 0; i < ShownButtons(); ++i)
    if (ButtonRect(i).StrictlyInside(x, y)) return i;
  return -1;
}

const char* TPadModel::PageName(TPadMode mode) {
  switch (mode) {
    case TPadMode::Anims:
      return "anims";
    case TPadMode::Texts:
      return "texte";
    case TPadMode::Beams:
      return "beams";
    case TPadMode::Chasers:
      return "chaser";
    case TPadMode::None:
      break;
  }
  return "";
}

const std::string& TPadModel::Caption(int i) const {
  return i >= 0 && i < kButtons ? captions_[static_cast<size_t>(i)] : kEmpty;
}

bool TPadModel::SetMode(TPadMode m) {
  if (m == mode_) return false;
  for (TFunctionButton b :
       {TFunctionButton::Anim, TFunctionButton::Text, TFunctionButton::Beam, TFunctionButton::Chaser}) {
    Fn(b).active = true;
    Fn(b).steady = false;
  }
  mode_ = m;
  if (m != TPadMode::None) {
    // Mode values 1..4 minus one give Anim, Text, Beam and Chaser, so both enums must keep this
    // order; the chosen key stops blinking and stays lit.
    TFunctionLight& key = Fn(static_cast<TFunctionButton>(static_cast<int>(m) - 1));
    key.active = false;
    key.on = true;
  }
  if (m == TPadMode::Chasers && refreshChaserEditorHook) refreshChaserEditorHook();
  Refresh();
  return true;
}

void TPadModel::Refresh() {
  for (int i = 0; i < kButtons; ++i) {
    std::string caption;
    bool used = false;
    if (IsShown(i)) {
      switch (mode_) {
        case TPadMode::Anims: {
          const anim::TAnimSlot& a = doc_.Anim(i);
          used = !a.filename.empty();
          if (used) caption = First(a.name, kCaptionLength);
          break;
        }
        case TPadMode::Texts:
          used = !doc_.Text(i).val.empty();
          if (used) caption = First(doc_.Text(i).name, kCaptionLength);
          break;
        case TPadMode::Beams:
          // Every beam is a playable slot, so every beam button counts as used.
          caption = First(doc_.Beam(i).name, kCaptionLength);
          used = true;
          break;
        case TPadMode::Chasers: {
          const slots::TChaser& c = doc_.Chaser(i);
          used = !c.IsEmpty();
          if (used) caption = First(c.name, kCaptionLength);
          break;
        }
        case TPadMode::None:
          break;
      }
    }
    captions_[static_cast<size_t>(i)] = std::move(caption);
    used_[static_cast<size_t>(i)] = used;
  }
}

int TPadModel::BlinkTick() {
  // Phase false means the lights were dark: this tick lights them and returns 100 ms; the next
  // darkens them for 900 ms.
  const bool show_on = !phase_;
  for (int i = 0; i < ShownButtons(); ++i)
    if (used_[static_cast<size_t>(i)] && i != current_) lit_[static_cast<size_t>(i)] = show_on;
  for (TFunctionLight& l : fn_)
    if (l.active && !l.steady) l.on = show_on;
  // Taken from the phase before the flip, so during a transfer the label shows in the 900 ms dark
  // phase and hides in the lit one.
  writeLabel_ = transfer_ && phase_;
  if (phase_) {
    phase_ = false;
    interval_ = kDarkMs;
  } else {
    phase_ = true;
    interval_ = kLitMs;
  }
  return interval_;
}

TPadPress TPadModel::Click(int x, int y) {
  TPadPress press;
  const int i = HitTest(x, y);
  // An empty caption ignores the click, even for a used slot whose name is empty.
  if (i < 0 || captions_[static_cast<size_t>(i)].empty()) return press;
  // Darkens the previous current button so only one stays lit steadily.
  if (current_ >= 0 && current_ != i) lit_[static_cast<size_t>(current_)] = false;
  current_ = i;
  lit_[static_cast<size_t>(i)] = true;
  press.button = i;
  if (mode_ == TPadMode::Anims && !doc_.Anim(i).filename.empty()) {
    press.action = TPadPress::Action::PreviewAnim;
    press.slot = i;
  } else if (mode_ == TPadMode::Texts) {
    const std::string& value = doc_.Text(i).val;
    if (!value.empty()) {
      press.action = TPadPress::Action::PreviewText;
      press.slot = i;
      press.text = value;
    }
  }
  return press;
}

std::optional<std::string> TPadModel::HintAt(int x, int y) const {
  const int i = HitTest(x, y);
  if (i < 0 || !doc_.Anim(i).loaded) return std::nullopt;
  return doc_.Anim(i).name;
}

void TPadModel::ToggleShift() {
  show64_ = !show64_;
  Refresh();
}

void TPadModel::ToggleLoop() {
  loop_ = !loop_;
  TFunctionLight& l = Fn(TFunctionButton::Loop);
  l.steady = loop_;
  l.on = loop_;
}

void TPadModel::SetLaserDevicePresent(bool present) {
  TFunctionLight& l = Fn(TFunctionButton::Preview);
  // A steady light set by TogglePreview keeps its on state when it stops blinking.
  l.active = riya_ || present;
  if (!l.active && !l.steady) l.on = false;
}

void TPadModel::SetLaserDeviceLost(bool lost) {
  deviceLost_ = lost;
  TFunctionLight& l = Fn(TFunctionButton::Preview);
  // While the output is off the flag is only stored; TogglePreview reads it when the output is
  // switched on.
  if (laserOutput_) l.on = !lost;
}

void TPadModel::TogglePreview() {
  laserOutput_ = !laserOutput_;
  TFunctionLight& l = Fn(TFunctionButton::Preview);
  l.steady = laserOutput_;
  l.on = laserOutput_ && !deviceLost_;
}

void TPadModel::Escape() {
  if (onStopPreview) onStopPreview();
  // The former current button's light is not cleared here; if its slot is used, the next BlinkTick
  // blinks it again.
  current_ = -1;
}

void TPadModel::SetTransferRunning(bool running) {
  transfer_ = running;
  if (!running) writeLabel_ = false;
}

void TPadModel::SetCaption(int i, std::string caption, bool used) {
  if (i < 0 || i >= kButtons) return;
  captions_[static_cast<size_t>(i)] = std::move(caption);
  used_[static_cast<size_t>(i)] = used;
}

}  // namespace editors
