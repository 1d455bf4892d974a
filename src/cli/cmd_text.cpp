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

constexpr char kHelp[] =
    "Usage: xsp-cli text render \"TEXT\" --step K --out F.png\n"
    "                [--ttf FACE [--bold] [--italic] | --kvf FILE] [--size N] [--image WxH] [--json]\n"
    "Draws step K (counted from 0) of the running text as the preview shows it: the text\n"
    "scrolls in from the right, 10 text units per step. The glyph set is Arial 24 unless a\n"
    "TrueType face or a vector font file is given (--size: points, or the vector font size).\n"
    "The picture is 216x212 by default. Prints the step's offset and point count.\n";

int Render(cli::Args args) {
  const bool json = cli::TakeFlag(args, "--json");
  document::TFontChoice wanted;
  cli::TFontOptions given;
  const std::string wrong = cli::TakeFontOptions(args, wanted, given);
  if (!wrong.empty()) return cli::Fail("text render: " + wrong);
  const std::string stepText = cli::TakeOption(args, "--step");
  const std::string outPath = cli::TakeOption(args, "--out");
  std::string imageText = cli::TakeOption(args, "--image");
  if (args.size() != 1) return cli::Fail("text render: expected one \"TEXT\" (see --help)");
  if (outPath.empty()) return cli::Fail("text render: --out F.png is required");
  int step = 0;
  if (!cli::ParseCount(stepText, step)) return cli::Fail("text render: --step K needs a number from 0");
  if (imageText.empty()) imageText = "216x212";
  int width = 0;
  int height = 0;
  if (!cli::ParsePictureSize(imageText, width, height)) {
    return cli::Fail("text render: --image must be WxH, each 1..8192");
  }
  const auto text = win1252::FromUtf8(args[0]);
  if (!text) return cli::Fail("text render: the text has characters outside Windows-1252");
  if (text->empty()) return cli::Fail("text render: an empty text is not shown");

  text::TGlyphSet glyphs;
  document::TFontChoice record;
  std::string error;
  if (!text::ApplyFontChoice(wanted, glyphs, record, error)) return cli::Fail(error);

  text::TRunningTextAnim run(&glyphs);
  run.Text = *text;
  const text::TTextLayout layout = run.Layout();
  const int32_t steps = text::StepCount(layout);
  if (step >= steps) {
    return cli::Fail("text render: the text runs " + std::to_string(steps) + " steps (0.." +
                     std::to_string(steps - 1) + ")");
  }
  const int32_t offset = text::StepOffset(layout, step);
  frame::TFrameObj& f = run.StepFrame();
  text::ComposeStep(f, layout, offset);

  if (!cli::SaveFramePng(f, width, height, outPath, &error)) return cli::Fail(error);

  if (json) {
    std::cout << "{\"step\": " << step << ", \"steps\": " << steps << ", \"offset\": " << offset
              << ", \"points\": " << f.Count() << ", \"out\": " << cli::JsonString(outPath) << "}\n";
  } else {
    std::cout << "step " << step << " of " << steps << " (offset " << offset << "): " << f.Count()
              << " points -> " << outPath << "\n";
  }
  return 0;
}

int RunText(const cli::Args& all) { return cli::RunSubcommands(all, kHelp, "text", {{"render", Render}}); }

cli::Command text_command{"text", "Running text: render one step", RunText};

}  // namespace
