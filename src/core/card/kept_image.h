#pragma once
// The bytes of an animation read back from a card. The writer puts them on the
// next card it writes (at their new place, with the frame headers' next-frame
// sectors moved along) instead of trusting that they are still on that card.
// Small images stay in memory; larger ones are spooled to an unnamed temporary
// file that disappears when it is closed.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace card {

class TKeptImage {
 public:
  /// Images up to this many bytes are kept in memory.
  static constexpr size_t kMemoryLimit = 256u << 10;

  TKeptImage() = default;
  ~TKeptImage();
  TKeptImage(TKeptImage&& other) noexcept;
  TKeptImage& operator=(TKeptImage&& other) noexcept;
  TKeptImage(const TKeptImage&) = delete;
  TKeptImage& operator=(const TKeptImage&) = delete;

  /// Starts a new image of size bytes (discarding the old one). False when no
  /// temporary file can be created for a large image.
  bool Begin(size_t size);
  /// Appends the next bytes; false on a spool error or past the announced size.
  bool Append(const uint8_t* data, size_t length);
  /// True once Begin's size bytes were appended.
  bool Complete() const { return size_ > 0 && filled_ == size_; }
  size_t Size() const { return size_; }
  /// The whole image; false when it is incomplete or cannot be read back.
  bool Load(std::vector<uint8_t>& out) const;
  void Clear();

  /// Card sector number the image was read from.
  uint32_t originalStart = 0;
  /// The slot's frame file when the card was read; a slot given another file
  /// since then is converted from that file instead.
  std::string editorFile;

 private:
  std::vector<uint8_t> memory_;
  std::FILE* spool_ = nullptr;
  size_t size_ = 0;
  size_t filled_ = 0;
};

}  // namespace card
