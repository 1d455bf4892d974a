// xsp-cli anim: a frame file converted into the card animation image the
// player reads, saved as a raw animation file (.ara).
#include <filesystem>
#include <iostream>
#include <string>

#include "card/card_anim.h"
#include "card/card_anim_convert.h"
#include "cli.h"
#include "frames/anim.h"

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli anim convert FRAMEFILE --out F.ara [--new-1-3] [--keepcolor] [--name NAME] [--json]\n"
    "Converts a frame file (.ild, .fla, .flx, .flc) into a card animation image laid out from\n"
    "sector 0, exactly as the raw file export writes it.\n\n"
    "  --new-1-3    player firmware 1.3 or newer (no forced dwell on edge and colour moves)\n"
    "  --keepcolor  keep the colour in blanking\n"
    "  --name NAME  card name (first 8 characters); default: the file name, cut at .flx / .ild\n"
    "  --json       print frames, sectors, bytes and name as JSON\n";

int Convert(cli::Args args) {
  const std::string out = cli::TakeOption(args, "--out");
  std::string name = cli::TakeOption(args, "--name");
  card::TConvertOptions options;
  options.v13AnimFormat = cli::TakeFlag(args, "--new-1-3");
  options.keepColor = cli::TakeFlag(args, "--keepcolor");
  options.releaseEditorFrames = true;  // hold one copy of the animation, as a card write does
  const bool json = cli::TakeFlag(args, "--json");
  if (args.size() != 1) return cli::Fail("anim convert: expected one FRAMEFILE (see --help)");
  if (out.empty()) return cli::Fail("anim convert: --out F.ara is required");
  const std::string& path = args[0];

  anim::TAnimSlot editor;
  if (!editor.Load(path)) {
    if (editor.raw)
      return cli::Fail(path + " is a raw animation file already; it goes to the card unchanged");
    return cli::Fail(path + ": " +
                     (editor.lastError.empty() ? std::string("cannot load") : editor.lastError));
  }
  editor.name = name.empty() ? std::filesystem::path(path).filename().string() : name;

  card::TCardAnim card;
  std::string error;
  if (!card::ConvertEditorAnim(card, editor, options, &error)) return cli::Fail(error);
  card.startSector = 0;
  const uint16_t sectors = card.ComputeLayout();
  if (!card.layoutError.empty()) return cli::Fail(card.layoutError);
  if (sectors == 0) return cli::Fail(path + ": no frame of two or more points; nothing to write");
  if (!card.SaveToFile(out, &error)) return cli::Fail(error);

  if (json) {
    std::cout << "{\"file\": " << cli::JsonString(out) << ", \"name\": " << cli::JsonString(card.Name())
              << ", \"frames\": " << card.frames.size() << ", \"sectors\": " << sectors
              << ", \"bytes\": " << card.totalLength << ", \"firstReadSectors\": " << card.firstReadSectors
              << "}\n";
  } else {
    std::cout << out << ": " << card.frames.size() << " frames, " << card.totalLength << " bytes, " << sectors
              << " sectors\n";
  }
  return 0;
}

int RunAnim(const cli::Args& all) {
  if (all.empty() || all[0] == "--help" || all[0] == "-h") {
    std::cout << kHelp;
    return all.empty() ? 2 : 0;
  }
  cli::Args args(all.begin() + 1, all.end());
  if (all[0] == "convert") {
    if (cli::WantsHelp(args)) {
      std::cout << kHelp;
      return 0;
    }
    return Convert(args);
  }
  return cli::Fail("anim: unknown subcommand '" + all[0] + "' (see --help)");
}

const cli::Command command{"anim", "Card animations: convert a frame file into a raw .ara image", RunAnim};

}  // namespace
