/*
 * Holds the show's 256 slots as four arrays of 64 heap objects, made once in the constructor and
 * then changed in place. They are reached either by kind and number through the typed accessors,
 * or by flat index 0..255 through Slot, which builds a reference in MakeRef. CopyShowFrom and
 * SameShow walk the same set of fields, so a field added to one belongs in the other. NewSession
 * clears slots and tables, restores the player defaults, then calls Touch so owners see a new
 * revision.
 */
#include "document/show_document.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace document {

TShowDocument::TShowDocument() {
  for (int i = 0; i < kSlotsPerKind; ++i) {
    const size_t k = static_cast<size_t>(i);
    anims_[k] = std::make_unique<anim::TAnimSlot>();
    anims_[k]->name = SlotName("Anim ", i);
    texts_[k] = std::make_unique<slots::TText>();
    texts_[k]->name = SlotName("Text ", i);
    beams_[k] = std::make_unique<slots::TBeam>();
    beams_[k]->name = SlotName("Beam ", i);
    chasers_[k] = std::make_unique<slots::TChaser>();
    chasers_[k]->name = SlotName("Chaser", i);
  }
}

// For example, ("Anim ", 0) gives "Anim 01", i = 9 gives "Anim 10" and i = 63 gives "Anim 64".
std::string TShowDocument::SlotName(std::string_view prefix, int i) {
  std::string s(prefix);
  if (i < 9) s += '0';
  s += std::to_string(i + 1);
  return s;
}

// The assert catches a bad number in debug builds; the clamp keeps other builds in the array by
// mapping it to 0 or 63.
size_t TShowDocument::Checked(int i) {
  assert(i >= 0 && i < kSlotsPerKind);
  return static_cast<size_t>(std::clamp(i, 0, kSlotsPerKind - 1));
}

// For example, Text number 5 gives 1 * 64 + 5 = 69.
int TShowDocument::IndexOf(TSlotKind kind, int num) {
  if (num < 0 || num >= kSlotsPerKind) return -1;
  return static_cast<int>(kind) * kSlotsPerKind + num;
}

namespace {
// One template serves both the const and non-const document. Index 69 gives kind 69 / 64 = 1
// (Text) and num 69 % 64 = 5. An index outside 0..255 returns the default reference, whose null
// name makes it false.
template <class Ref, class Doc>
Ref MakeRef(Doc& doc, int index) {
  Ref r;
  if (index < 0 || index >= TShowDocument::kSlots) return r;
  r.num = index % kSlotsPerKind;
  switch (index / kSlotsPerKind) {
    case 0:
      r.kind = TSlotKind::Anim;
      r.anim = &doc.Anim(r.num);
      r.name = &r.anim->name;
      break;
    case 1:
      r.kind = TSlotKind::Text;
      r.text = &doc.Text(r.num);
      r.name = &r.text->name;
      break;
    case 2:
      r.kind = TSlotKind::Beam;
      r.beam = &doc.Beam(r.num);
      r.name = &r.beam->name;
      break;
    default:
      r.kind = TSlotKind::Chaser;
      r.chaser = &doc.Chaser(r.num);
      r.name = &r.chaser->name;
      break;
  }
  return r;
}
}  // namespace

// Returns early on self-copy. Animations take only four fields, so their frames stay; the other
// slot objects are assigned whole.
void TShowDocument::CopyShowFrom(const TShowDocument& other) {
  if (&other == this) return;
  for (int i = 0; i < kSlotsPerKind; ++i) {
    anim::TAnimSlot& a = Anim(i);
    a.name = other.Anim(i).name;
    a.filename = other.Anim(i).filename;
    a.raw = other.Anim(i).raw;
    a.fromCard = other.Anim(i).fromCard;
    Text(i) = other.Text(i);
    Beam(i) = other.Beam(i);
    Chaser(i) = other.Chaser(i);
  }
  animsettings = other.animsettings;
  textsettings = other.textsettings;
  animeffects = other.animeffects;
  texteffects = other.texteffects;
  animplacement = other.animplacement;
  textplacement = other.textplacement;
  chasesettings = other.chasesettings;
  animdmx = other.animdmx;
  textdmx = other.textdmx;
  beamdmx = other.beamdmx;
  settings = other.settings;
  font = other.font;
}

// Compares exactly what CopyShowFrom copies; the revision and animation frames are left out.
bool TShowDocument::SameShow(const TShowDocument& other) const {
  for (int i = 0; i < kSlotsPerKind; ++i) {
    const anim::TAnimSlot& a = Anim(i);
    const anim::TAnimSlot& b = other.Anim(i);
    if (a.name != b.name || a.filename != b.filename || a.raw != b.raw || a.fromCard != b.fromCard)
      return false;
    if (!(Text(i) == other.Text(i) && Beam(i) == other.Beam(i) && Chaser(i) == other.Chaser(i))) return false;
  }
  return animsettings == other.animsettings && textsettings == other.textsettings &&
         animeffects == other.animeffects && texteffects == other.texteffects &&
         animplacement == other.animplacement && textplacement == other.textplacement &&
         chasesettings == other.chasesettings && animdmx == other.animdmx && textdmx == other.textdmx &&
         beamdmx == other.beamdmx && settings == other.settings && font == other.font;
}

TSlotRef TShowDocument::Slot(int index) { return MakeRef<TSlotRef>(*this, index); }
TConstSlotRef TShowDocument::Slot(int index) const { return MakeRef<TConstSlotRef>(*this, index); }

// Sets only the members listed here. Other player fields such as lmode, maxconn, the reserved
// bytes and the OEM text keep their values, and so do placement px/py and the effects. new_1_3
// picks an animation blankShift of 3, else 5.
void TShowDocument::ResetPlayerSettings(bool new_1_3) {
  TPlayerSettings& p = settings;
  p.start_adr_slave = 1;
  p.start_adr_master = 1;
  p.num_channels = 16;
  p.glb_pps = 20000;
  p.glb_size_x = 100;
  p.glb_size_y = 100;
  p.glb_pos_x = 0;
  p.glb_pos_y = 0;
  p.ugc_on_off = 1;
  p.invert_x = p.invert_y = 0;
  p.lin_x = p.lin_y = p.key_x = p.key_y = p.shear_x = p.shear_y = p.pin_x = p.pin_y = 0;
  p.r_lo = p.g_lo = p.b_lo = p.i_lo = 0;
  p.r_int = p.g_int = p.b_int = p.i_int = 255;
  p.r_gamma = p.g_gamma = p.b_gamma = p.i_gamma = 5;
  p.glbbpm = 10;
  p.glbbpc = 4;
  p.input_gain = 200;
  for (size_t i = 0; i < kSlotsPerKind; ++i) {
    animplacement[i].sx = animplacement[i].sy = 70;
    textplacement[i].sx = textplacement[i].sy = 70;
    animsettings[i] = TSlotSettings{20000, 2, new_1_3 ? 3 : 5, 0, 0};
    textsettings[i] = TSlotSettings{20000, 30, 1, 0, 0};
    chasesettings[i] = TChaseSettings{10, 4, 4};
  }
}

// Names are rebuilt with SlotName, giving "Anim01", "Text01" and "Chaser01"; Beam Reset keeps each
// beam's name. Text and chaser Clear run before their name is set, and Touch comes last so owners
// see the change.
void TShowDocument::NewSession(bool new_1_3) {
  for (int i = 0; i < kSlotsPerKind; ++i) {
    anim::TAnimSlot& a = Anim(i);
    a.Clear();
    a.name = SlotName("Anim", i);
    a.filename.clear();
    a.fromCard = false;

    slots::TText& t = Text(i);
    t.Clear();
    t.name = SlotName("Text", i);

    Beam(i).Reset();

    slots::TChaser& c = Chaser(i);
    c.Clear();
    c.name = SlotName("Chaser", i);

    animeffects[static_cast<size_t>(i)] = TSlotEffects{};
    texteffects[static_cast<size_t>(i)] = TSlotEffects{};
  }
  animdmx.Clear();
  textdmx.Clear();
  beamdmx.Clear();
  ResetPlayerSettings(new_1_3);
  Touch();
}

}  // namespace document
