#pragma once
// An animation slot: its name, the path of its frame file and, once loaded,
// the frames read from that file.

#include <string>

namespace anim {

class TAnim {
 public:
  TAnim() = default;
  virtual ~TAnim() = default;
  TAnim(const TAnim&) = delete;
  TAnim& operator=(const TAnim&) = delete;

  std::string name;      ///< the slot's display name
  std::string filename;  ///< full path of the frame file; empty for an unused slot
  bool loaded = false;   ///< result of the last Load; false after Clear
  bool raw = false;      ///< an .ara file copied to the card without conversion

  /// Drops the frames; name and filename stay.
  virtual void Clear();
};

}  // namespace anim
