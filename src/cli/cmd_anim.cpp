// xsp-cli anim: a frame file converted into the card animation image the
// player reads, saved as a raw animation file (.ara).
#include <filesystem>
#include <iostream>
#include <string>

#include "card/card_anim.h"
#include "card/card_anim_convert.h"
#include "cli.h"

namespace {

// Storage for the convert subcommand's positionals and flags. CLI11 writes into these fields while
// it parses, and Convert reads them only afterwards, when the subcommand runs.
struct TConvertArgs {
  std::vector<std::string> files;
  std::string out;
  std::string name;
  bool v13AnimFormat = false;
  bool keepColour = false;
  bool json = false;
};

// Each check that fails returns 1 through cli::Fail. The flow is to convert the one frame file,
// lay the result out from sector 0, save it, then report in text or JSON. Only a file that
// converts and holds at least one sector is written.
int Convert(const TConvertArgs& args) {
  const std::string& out = args.out;
  const std::string& name = args.name;
  card::TConvertOptions options;
  options.v13AnimFormat = args.v13AnimFormat;
  options.keepColour = args.keepColour;
  // The FRAMEFILE count is checked before --out, so a missing file is reported first even when
  // --out is also missing.
  if (args.files.size() != 1) return cli::Fail("anim convert: expected one FRAMEFILE (see --help)");
  if (out.empty()) return cli::Fail("anim convert: --out F.ara is required");
  const std::string& path = args.files[0];

  // Converted as it is read: one frame of the file is held at a time.
  const std::string cardName = name.empty() ? std::filesystem::path(path).filename().string() : name;
  // The card name defaults to the file's name with its folder removed, for example "show/loop.ild"
  // gives "loop.ild".
  card::TFileConversion converted = card::ConvertFrameFile(path, cardName, options, {});
  // A raw animation file is refused here rather than converted, so exit code 1.
  if (converted.read.raw)
    return cli::Fail(path + " is a raw animation file already; it goes to the card unchanged");
  // Warnings are printed before the status is looked at, so what a damaged file lost is shown even
  // when loading then fails.
  cli::PrintWarnings(path, converted.read.warnings);
  if (!converted.read.status) {
    const std::string& why = converted.read.status.Error();
    return cli::Fail(path + ": " + (why.empty() ? std::string("cannot load") : why));
  }
  card::TCardAnim& card = converted.card;
  // The layout starts at sector 0, as the raw file export lays it out; ComputeLayout uses this
  // start.
  card.startSector = 0;
  const common::TResult<uint16_t> laidOut = card.ComputeLayout();
  if (!laidOut) return cli::Fail(laidOut.Error());
  const uint16_t sectors = *laidOut;
  // Zero sectors means nothing drawable came out of the file, so no .ara file is created.
  if (sectors == 0) return cli::Fail(path + ": no frame of two or more points; nothing to write");
  if (const common::TStatus saved = card.SaveToFile(out); !saved) return cli::Fail(saved.Error());

  if (args.json) {
    // Keys print in this order because Json is an ordered_json.
    return cli::PrintJson({{"file", out},
                           {"name", cli::Utf8(card.Name())},
                           {"frames", card.frames.size()},
                           {"sectors", sectors},
                           {"bytes", card.totalLength},
                           {"firstReadSectors", card.firstReadSectors}});
  }
  std::cout << out << ": " << card.frames.size() << " frames, " << card.totalLength << " bytes, " << sectors
            << " sectors\n";
  return 0;
}

void AddAnim(CLI::App& group) {
  CLI::App* convert = group.add_subcommand("convert", "A frame file as a raw card animation file (.ara)");
  convert->footer(
      "Converts a frame file (.ild, .fla, .flx, .flc) into a card animation image laid out from\n"
      "sector 0, exactly as the raw file export writes it.");
  // Shared so that the run callback below keeps the storage alive after AddAnim returns; CLI11
  // holds references into it.
  auto args = std::make_shared<TConvertArgs>();
  convert->add_option("FRAMEFILE", args->files, "the frame file");
  convert->add_option("--out", args->out, "the .ara file to write");
  convert->add_flag("--new-1-3", args->v13AnimFormat,
                    "player firmware 1.3 or newer (no forced dwell on edge and colour moves)");
  convert->add_flag("--keepcolor", args->keepColour, "keep the colour in blanking");
  convert->add_option("--name", args->name,
                      "card name (first 8 characters); default: the file name, cut at .flx / .ild");
  convert->add_flag("--json", args->json, "print frames, sectors, bytes and name as JSON");
  cli::OnRun(*convert, [args] { return Convert(*args); });
}

// A static object: constructing it registers the "anim" group with AddAnim before main parses the
// command line.
const cli::TCommandGroup kAnim{"anim", "Card animations: convert a frame file into a raw .ara image",
                               AddAnim};

}  // namespace
