/*
 * Keeps an image of a size fixed in advance, filled by appends and read back whole. Begin picks
 * memory up to kMemoryLimit or a temporary file, Append refuses bytes past that size, and Load
 * answers only once every byte has arrived. A move hands over the spool stream, so only one object
 * closes it.
 */
#include "card/kept_image.h"

#include <cstring>
#include <utility>

namespace card {

TKeptImage::~TKeptImage() { Clear(); }

TKeptImage::TKeptImage(TKeptImage&& other) noexcept { *this = std::move(other); }

TKeptImage& TKeptImage::operator=(TKeptImage&& other) noexcept {
  if (this != &other) {
    // Closes any spool this object holds before taking the other's.
    Clear();
    memory_ = std::move(other.memory_);
    spool_ = std::exchange(other.spool_, nullptr);
    size_ = std::exchange(other.size_, 0);
    filled_ = std::exchange(other.filled_, 0);
    originalStart = other.originalStart;
    editorFile = std::move(other.editorFile);
  }
  return *this;
}

void TKeptImage::Clear() {
  memory_.clear();
  memory_.shrink_to_fit();
  if (spool_) std::fclose(spool_);
  spool_ = nullptr;
  size_ = filled_ = 0;
}

bool TKeptImage::Begin(size_t size) {
  Clear();
  size_ = size;
  if (size <= kMemoryLimit) {
    memory_.reserve(size);
    return true;
  }
  spool_ = std::tmpfile();
  if (!spool_) {
    size_ = 0;
    return false;
  }
  return true;
}

bool TKeptImage::Append(const uint8_t* data, size_t length) {
  // Subtracting cannot overflow. Before Begin, size_ is 0, so any nonempty append fails.
  if (length > size_ - filled_) return false;
  if (spool_) {
    if (std::fwrite(data, 1, length, spool_) != length) return false;
  } else {
    memory_.insert(memory_.end(), data, data + length);
  }
  filled_ += length;
  return true;
}

bool TKeptImage::Load(std::vector<uint8_t>& out) const {
  if (!Complete()) return false;
  if (!spool_) {
    out = memory_;
    return true;
  }
  out.resize(size_);
  // Flushing first puts buffered appends in the file before it is read from the start.
  if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0) return false;
  const bool ok = std::fread(out.data(), 1, size_, spool_) == size_;
  std::fseek(spool_, 0, SEEK_END);  // further appends never happen, but keep the stream consistent
  return ok;
}

}  // namespace card
