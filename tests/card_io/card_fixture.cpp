#include "card_fixture.h"

#include <fstream>
#include <random>

#include "common/byteorder.h"

namespace cardtest {

void FormatBoot(std::vector<uint8_t>& volume, uint16_t reserved, uint8_t fats, uint16_t fatSectors,
                uint16_t rootEntries) {
  uint8_t* b = volume.data();
  b[0] = 0xEB;
  b[1] = 0x3C;
  b[2] = 0x90;
  byteorder::PutLE16(b + 11, 512);
  b[13] = 4;
  byteorder::PutLE16(b + 14, reserved);
  b[16] = fats;
  byteorder::PutLE16(b + 17, rootEntries);
  byteorder::PutLE16(b + 22, fatSectors);
  const uint64_t total = volume.size() / 512;
  if (total < 0x10000)
    byteorder::PutLE16(b + 19, static_cast<uint16_t>(total));
  else
    byteorder::PutLE32(b + 32, static_cast<uint32_t>(total));
  b[510] = 0x55;
  b[511] = 0xAA;
}

void WriteIlda(const std::filesystem::path& path, int frames, int points, int seed) {
  std::vector<uint8_t> out;
  auto header = [&](uint16_t records, uint16_t number) {
    const size_t at = out.size();
    out.resize(at + 32, 0);
    uint8_t* h = out.data() + at;
    h[0] = 'I', h[1] = 'L', h[2] = 'D', h[3] = 'A';
    h[7] = 5;
    byteorder::PutBE16(h + 24, records);
    byteorder::PutBE16(h + 26, number);
    byteorder::PutBE16(h + 28, static_cast<uint16_t>(frames));
  };
  std::mt19937 rng(static_cast<unsigned>(seed));
  for (int f = 0; f < frames; ++f) {
    header(static_cast<uint16_t>(points), static_cast<uint16_t>(f));
    for (int i = 0; i < points; ++i) {
      uint8_t rec[8];
      // Points close together, so that no travel points are inserted.
      const int16_t x = static_cast<int16_t>((static_cast<int>(rng() % 2000) - 1000) * 16);
      const int16_t y = static_cast<int16_t>((static_cast<int>(rng() % 2000) - 1000) * 16);
      byteorder::PutBE16(rec, static_cast<uint16_t>(x));
      byteorder::PutBE16(rec + 2, static_cast<uint16_t>(y));
      const bool blank = (i % 7) == 0;
      rec[4] = static_cast<uint8_t>((blank ? 0x40 : 0) | (i == points - 1 ? 0x80 : 0));
      rec[5] = static_cast<uint8_t>(rng());
      rec[6] = static_cast<uint8_t>(rng());
      rec[7] = static_cast<uint8_t>(rng());
      out.insert(out.end(), rec, rec + 8);
    }
  }
  header(0, static_cast<uint16_t>(frames));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

TTempDir::TTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "xsp-cardio-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TShow::TShow() {
  for (int i = 0; i < document::kSlotsPerKind; ++i) {
    grids.ResetGridRow(document::TGridKind::Anim, i, settings.v13AnimFormat);
    grids.ResetGridRow(document::TGridKind::Text, i, settings.v13AnimFormat);
    grids.ResetGridRow(document::TGridKind::Beam, i, settings.v13AnimFormat);
    grids.SetChaserCaption(i, document::TShowDocument::SlotName("Chaser", i));
  }
  doc.ResetPlayerSettings(settings.v13AnimFormat);
  doc.SyncFromEditors(grids);
}

app::TCardContext TShow::Context(app::ICardProgress* progress) {
  return app::TCardContext{doc, grids, settings, nullptr, messages, progress};
}

void TShow::SetAnimFile(int s, const std::filesystem::path& file, const std::string& name) {
  doc.Anim(s).filename = file.string();
  doc.Anim(s).name = name;
  doc.Anim(s).loaded = false;
  grids.SetCell(document::TGridKind::Anim, 1, s + 1, name);
  grids.SetCell(document::TGridKind::Anim, 2, s + 1, file.string());
}

std::vector<uint16_t> HeaderOnCard(const std::vector<uint8_t>& volume, uint32_t d) {
  std::vector<uint16_t> words(card::kHeaderWords);
  for (size_t k = 0; k < words.size(); ++k) words[k] = byteorder::GetLE16(volume.data() + d * 512 + 2 * k);
  return words;
}

uint32_t PairOf(const std::vector<uint16_t>& header, int w) {
  return (uint32_t{header[static_cast<size_t>(w)]} << 16) | header[static_cast<size_t>(w) + 1];
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::vector<uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace cardtest
