#pragma once
// The pad of 64 slot buttons and the function buttons around it, as the
// player's front shows them: the mode key decides which kind of slot the
// buttons stand for, captions and blinking lights show the used slots, and
// pressing a used button previews it. No drawing here: a view paints the
// captions and lights this model holds and forwards clicks and timer ticks.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "document/show_document.h"

namespace editors {

/// Pad modes.
enum class TPadMode { None = 0, Anims = 1, Texts = 2, Beams = 3, Chasers = 4 };

/// The function buttons around the pad.
enum class TFunctionButton {
  Anim,
  Text,
  Beam,
  Chaser,  // mode keys
  Speed,
  PicRep,
  ScanSet,
  Auto,
  Aux,
  Man,
  DMX,
  Preview,
  Prog,
  Menu,
  Esc,
  Plus,
  Del,
  Left,
  E,
  Right,
  Minus,
  Pos,
  Size,
  Loop,
  Shift,
  Pause,
  Beat,
  SpeedButton2,
};
constexpr int kFunctionButtonCount = 28;

/// A button rectangle in window client pixels.
struct TPadRect {
  int left = 0, top = 0, width = 0, height = 0;
  /// Strictly inside: the border pixels do not count.
  bool StrictlyInside(int x, int y) const {
    return x > left && x < left + width && y > top && y < top + height;
  }
};

/// The light of a function button: active lights blink, steady ones stay as set.
struct TFunctionLight {
  bool active = false;
  bool steady = false;
  bool on = false;
};

/// What a pad click asks the caller to play.
struct TPadPress {
  enum class Action { None, PreviewAnim, PreviewText };
  int button = -1;  ///< the pressed button (0..63), -1 when none reacted
  Action action = Action::None;
  int slot = -1;     ///< animation slot to preview (PreviewAnim)
  std::string text;  ///< text to give the running-text animation (PreviewText)
};

class TPadModel {
 public:
  static constexpr int kButtons = 64;
  static constexpr int kButtonSize = 46;
  static constexpr int kDarkMs = 900;  ///< blink interval while the lights are dark
  static constexpr int kLitMs = 100;   ///< blink interval while the lights are lit

  /// show64: the shift setting at start-up; riya: the RIYA library was found
  /// (then "Preview" blinks, as it does while the chosen laser device is
  /// present, see SetLaserDevicePresent). The mode starts as none.
  TPadModel(document::TShowDocument& doc, bool show64, bool riya);

  // --- geometry of the main window ---
  /// Rectangle of slot button i (0..63) in client pixels.
  static TPadRect ButtonRect(int i);
  /// The overlay over the whole pad, from button 1's top-left to button 64's bottom-right.
  static TPadRect PadRect();
  /// The first shown button (slot order) with (x, y) strictly inside, or -1.
  int HitTest(int x, int y) const;

  // --- state ---
  TPadMode Mode() const { return mode_; }
  /// Page name of the notebook for the mode ("anims", "texte", "beams", "chaser"); empty for none.
  static const char* PageName(TPadMode mode);
  int ShownButtons() const { return show64_ ? 64 : 32; }
  bool IsShown(int i) const { return i >= 0 && i < ShownButtons(); }
  const std::string& Caption(int i) const;
  bool Used(int i) const { return i >= 0 && i < kButtons && used_[static_cast<size_t>(i)]; }
  /// Whether slot button i's light shows "on".
  bool LightOn(int i) const { return i >= 0 && i < kButtons && lit_[static_cast<size_t>(i)]; }
  /// The current button (0..63) or -1.
  int Current() const { return current_; }
  const TFunctionLight& Light(TFunctionButton b) const { return fn_[static_cast<size_t>(b)]; }
  bool LoopFlag() const { return loop_; }
  bool LaserOutput() const { return laserOutput_; }
  bool BlinkPhase() const { return phase_; }
  /// Interval of the blink timer in milliseconds.
  int BlinkInterval() const { return interval_; }
  /// Whether the label "Write in progress" is visible (only during a card transfer).
  bool WriteLabelVisible() const { return writeLabel_; }

  // --- operations ---
  /// Whether the chosen laser output device is present: "Preview" blinks when
  /// it is or the RIYA library was found (a steady light, output on, stays).
  void SetLaserDevicePresent(bool present);
  /// Whether the chosen laser output device was lost (it is chosen but not
  /// there): while the output is on, the steady "Preview" light is dark then
  /// and lit again once the device is back.
  void SetLaserDeviceLost(bool lost);
  bool LaserDeviceLost() const { return deviceLost_; }
  /// Mode switch (the mode keys and the start-up mode). False when m is
  /// already the mode (nothing happens then).
  bool SetMode(TPadMode m);
  /// Captions and used flags of the 64 buttons for the current mode.
  void Refresh();
  /// One tick of the blink timer; returns the next interval (900 or 100 ms).
  int BlinkTick();
  /// The pad click at (x, y) in client pixels: finds the button, makes it
  /// current and says what to preview.
  TPadPress Click(int x, int y);
  /// The hint for the mouse at (x, y): the name of the animation slot under
  /// it when that slot has frames loaded (in every mode), else nothing.
  std::optional<std::string> HintAt(int x, int y) const;
  /// "Shift": 32 <-> 64 shown buttons, then Refresh. The setting is not changed.
  void ToggleShift();
  /// "Loop": toggles the loop flag; its light is steady and on while set.
  void ToggleLoop();
  /// "Preview": toggles the laser output switch; its light is steady and on while set.
  void TogglePreview();
  /// "Esc": stops the preview (through the hook) and makes no button current.
  /// Blanking the screen is the view's part.
  void Escape();
  /// A card transfer or export runs: the "Write in progress" label blinks with the lights.
  void SetTransferRunning(bool running);
  /// Sets one button's caption (a drop onto the pad labels its button directly).
  void SetCaption(int i, std::string caption, bool used);

  /// Called after the mode switched to chasers (the chaser editor's lists).
  std::function<void()> refreshChaserEditorHook;
  /// Stops a running preview (StopPreview on animation slot 0); used by Esc.
  std::function<void()> onStopPreview;

 private:
  TFunctionLight& Fn(TFunctionButton b) { return fn_[static_cast<size_t>(b)]; }

  document::TShowDocument& doc_;
  TPadMode mode_ = TPadMode::None;
  bool show64_;
  std::array<std::string, kButtons> captions_;
  std::array<bool, kButtons> used_{};
  std::array<bool, kButtons> lit_{};
  int current_ = -1;
  std::array<TFunctionLight, kFunctionButtonCount> fn_{};
  bool loop_ = false;
  bool laserOutput_ = false;
  bool deviceLost_ = false;
  bool riya_ = false;
  bool phase_ = false;
  int interval_ = kDarkMs;
  bool transfer_ = false;
  bool writeLabel_ = false;
};

}  // namespace editors
