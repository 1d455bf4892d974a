#include "frames/anim.h"

namespace anim {

void TAnim::Clear() { loaded = false; }

}  // namespace anim
