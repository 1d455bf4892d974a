// xsp-cli text: one step of the running text drawn as a picture.

#include <iostream>
#include <string>

#include "cli.h"
#include "common/win1252.h"
#include "document/show_document.h"
#include "font_options.h"
#include "frame_png.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"
#include "text/running_text.h"

namespace {

// The parsed options of "text render". The action captures them through a shared_ptr, so they
// outlive AddText. text is a vector so that zero or several positional values reach Render's count
// check. image defaults to 216x212, which --help shows through capture_default_str.
struct TRenderArgs {
  std::vector<std::string> text;
  std::string step;
  std::string out;
  std::string image = "216x212";
  cli::TFontArgs font;
  bool json = false;
};

// Checks the inputs in a fixed order and stops at the first problem with Fail: font options, one
// text, an output path, the step, the picture size, Windows-1252 encoding, a non-empty text. Then
// it builds the glyph set, lays the text out, checks the step against the step count, composes
// that step's frame and saves it as PNG. It returns 0 on success.
int Render(const TRenderArgs& args) {
  document::TFontChoice wanted;
  cli::TFontOptions given;
  // wanted starts from TFontChoice's defaults, and any option not given leaves its default in
  // place.
  const std::string wrong = cli::ApplyFontOptions(args.font, wanted, given);
  if (!wrong.empty()) return cli::Fail("text render: " + wrong);
  const std::string& outPath = args.out;
  if (args.text.size() != 1) return cli::Fail("text render: expected one \"TEXT\" (see --help)");
  if (outPath.empty()) return cli::Fail("text render: --out F.png is required");
  int step = 0;
  // The step stays text until here, so a bad value gets this command's own message.
  if (!cli::ParseCount(args.step, step)) return cli::Fail("text render: --step K needs a number from 0");
  int width = 0;
  int height = 0;
  if (!cli::ParsePictureSize(args.image, width, height)) {
    return cli::Fail("text render: --image must be WxH, each 1..8192");
  }
  // FromUtf8 yields no value when a character has no Windows-1252 byte.
  const auto text = win1252::FromUtf8(args.text[0]);
  if (!text) return cli::Fail("text render: the text has characters outside Windows-1252");
  if (text->empty()) return cli::Fail("text render: an empty text is not shown");

  text::TGlyphSet glyphs;
  document::TFontChoice record;
  if (const common::TStatus built = text::ApplyFontChoice(wanted, glyphs, record); !built)
    return cli::Fail(built.Error());

  // run keeps a pointer to glyphs; both are locals here, so glyphs outlives the animation.
  text::TRunningTextAnim run(&glyphs);
  run.text = *text;
  const text::TTextLayout layout = run.Layout();
  const int32_t steps = text::StepCount(layout);
  // With a layout of 30 steps, steps 0..29 pass and 30 fails with "runs 30 steps (0..29)".
  if (step >= steps) {
    return cli::Fail("text render: the text runs " + std::to_string(steps) + " steps (0.." +
                     std::to_string(steps - 1) + ")");
  }
  // The offset of the chosen step positions the text inside the frame that ComposeStep fills.
  const int32_t offset = text::StepOffset(layout, step);
  frame::TFrameObj& f = run.StepFrame();
  text::ComposeStep(f, layout, offset);

  // SaveFramePng draws the frame on a black picture of the requested size and writes the file in
  // one piece.
  if (const common::TStatus saved = cli::SaveFramePng(f, width, height, outPath); !saved)
    return cli::Fail(saved.Error());

  if (args.json) {
    return cli::PrintJson(
        {{"step", step}, {"steps", steps}, {"offset", offset}, {"points", f.Count()}, {"out", outPath}});
  }
  std::cout << "step " << step << " of " << steps << " (offset " << offset << "): " << f.Count()
            << " points -> " << outPath << "\n";
  return 0;
}

// Adds the render subcommand to the text group. Its options write into the shared TRenderArgs,
// which the OnRun action reads after parsing.
void AddText(CLI::App& group) {
  CLI::App* render = group.add_subcommand("render", "One step of the running text as a PNG picture");
  render->footer(
      "Draws step K (counted from 0) of the running text as the preview shows it: the text\n"
      "scrolls in from the right, 10 text units per step. The glyph set is Arial 24 unless a\n"
      "TrueType face or a vector font file is given. Prints the step's offset and point count.");
  auto args = std::make_shared<TRenderArgs>();
  render->add_option("TEXT", args->text, "the running text");
  render->add_option("--step", args->step, "the step K, counted from 0");
  render->add_option("--out", args->out, "the PNG picture to write");
  render->add_option("--image", args->image, "picture size WxH")->capture_default_str();
  cli::AddFontOptions(*render, args->font, "TrueType: points; vector font: 16, 24, 32 or 48");
  render->add_flag("--json", args->json, "print step, steps, offset, points and out as JSON");
  cli::OnRun(*render, [args] { return Render(*args); });
}

// The TCommandGroup constructor enters the group into the registry during static initialisation,
// before main builds the app.
const cli::TCommandGroup kText{"text", "Running text: render one step", AddText};

}  // namespace
