/*
 * Checks TShowDocument and its helpers. It covers slot naming and integer parsing, the 256-entry
 * slot index over the four kinds of slot, and the state a constructed document starts in. It also
 * covers what ResetPlayerSettings and NewSession reset or keep, the turning of a file name into an
 * eight-character slot name, and CopyShowFrom. Each test fills fields of a fresh document, calls
 * one operation and compares fields afterwards.
 */
#include "document/show_document.h"

#include <gtest/gtest.h>

#include "document/int_text.h"
#include "document/slot_names.h"

using document::TShowDocument;
using document::TSlotKind;

// The number shown is num + 1, padded to two digits below ten. The prefix is kept as given, so a
// trailing space stays in the name.
TEST(SlotName, PadsBelowTenAndNumbersFromOne) {
  EXPECT_EQ(TShowDocument::SlotName("Anim", 0), "Anim01");
  EXPECT_EQ(TShowDocument::SlotName("Anim ", 8), "Anim 09");
  EXPECT_EQ(TShowDocument::SlotName("Text", 9), "Text10");
  EXPECT_EQ(TShowDocument::SlotName("Chaser", 63), "Chaser64");
}

TEST(ParseInt32, AcceptsOnlySignAndDigitsWithin32Bits) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Only an optional sign followed by decimal digits is accepted. Spaces on either side, a
  // separator and a hex prefix all fail, and values one past INT32_MAX or far beyond it fail
  // instead of wrapping.
  const Case cases[] = {{"0", true, 0},
                        {"+5", true, 5},
                        {"-17", true, -17},
                        {"2147483647", true, INT32_MAX},
                        {"-2147483648", true, INT32_MIN},
                        {"2147483648", false, 0},
                        {"99999999999999999999999", false, 0},
                        {"", false, 0},
                        {"-", false, 0},
                        {" 5", false, 0},
                        {"5 ", false, 0},
                        {"5;6", false, 0},
                        {"abc", false, 0},
                        {"0x10", false, 0}};
  for (const Case& c : cases) {
    // v starts at a sentinel but is compared only on success, so what a failed parse leaves in it
    // is not tested.
    int32_t v = 1234;
    EXPECT_EQ(document::ParseInt32(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ShowDocument, ConstructionGivesStartUpNamesAndZeroTables) {
  TShowDocument doc;
  // Construction gives anim, text and beam names a space before the number, unlike the SlotName
  // form that NewSession uses; chasers start as Chaser01 either way.
  EXPECT_EQ(doc.Anim(0).name, "Anim 01");
  EXPECT_EQ(doc.Text(63).name, "Text 64");
  EXPECT_EQ(doc.Beam(9).name, "Beam 10");
  EXPECT_EQ(doc.Chaser(0).name, "Chaser01");
  EXPECT_EQ(doc.animsettings[0].scanspeed, 0);
  EXPECT_EQ(doc.textplacement[5].sx, 0);
  EXPECT_EQ(doc.settings.glb_pps, 0);
  EXPECT_EQ(doc.beamdmx.GetValue(3, 3), 0);
  EXPECT_TRUE(doc.font.ttf);
  EXPECT_EQ(doc.font.name, "Arial");
  EXPECT_EQ(doc.font.size, 24);
}

TEST(ShowDocument, SlotArrayIndexesTheFourKinds) {
  TShowDocument doc;
  struct Case {
    int index;
    TSlotKind kind;
    int num;
  };
  // The index is kind * 64 + num: Anim 0 to 63, Text 64 to 127, Beam 128 to 191, Chaser 192 to
  // 255. IndexOf gives back the index for every case.
  for (Case c :
       {Case{0, TSlotKind::Anim, 0}, Case{63, TSlotKind::Anim, 63}, Case{64, TSlotKind::Text, 0},
        Case{127, TSlotKind::Text, 63}, Case{128, TSlotKind::Beam, 0}, Case{255, TSlotKind::Chaser, 63}}) {
    document::TSlotRef r = doc.Slot(c.index);
    ASSERT_TRUE(r) << c.index;
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.num, c.num);
    EXPECT_EQ(TShowDocument::IndexOf(c.kind, c.num), c.index);
  }
  // The reference points at the document's own objects, so writing through it changes the slot
  // itself.
  EXPECT_EQ(doc.Slot(127).text, &doc.Text(63));
  EXPECT_EQ(doc.Slot(128).name, &doc.Beam(0).name);
  // Indices outside 0 to 255, and a num of 64, give a reference that tests false.
  EXPECT_FALSE(doc.Slot(256));
  EXPECT_FALSE(doc.Slot(-1));
  EXPECT_FALSE(doc.Slot(TSlotKind::Beam, 64));
  EXPECT_EQ(TShowDocument::IndexOf(TSlotKind::Text, -1), -1);
}

TEST(ShowDocument, ResetPlayerSettingsSetsDefaultsAndKeepsTheRest) {
  // Both anim formats reset the same fields. Only the anim blank shift depends on the flag: 3 for
  // the V1.3 format and 5 otherwise.
  for (bool v13AnimFormat : {false, true}) {
    TShowDocument doc;
    doc.settings.c_d_1 = 7;
    doc.settings.flashad = 1;
    doc.settings.SetOemText("keep");
    doc.settings.lin_x = 9;
    doc.animplacement[4].px = -3;
    doc.ResetPlayerSettings(v13AnimFormat);
    // c_d_1, flashad and the OEM text are not among the defaults and survive, while lin_x is among
    // them and returns to 0.
    EXPECT_EQ(doc.settings.c_d_1, 7);
    EXPECT_EQ(doc.settings.flashad, 1);
    EXPECT_EQ(doc.settings.OemText(), "keep");
    EXPECT_EQ(doc.settings.lin_x, 0);
    EXPECT_EQ(doc.settings.start_adr_slave, 1);
    EXPECT_EQ(doc.settings.num_channels, 16);
    EXPECT_EQ(doc.settings.glb_pps, 20000);
    EXPECT_EQ(doc.settings.glb_size_y, 100);
    EXPECT_EQ(doc.settings.ugc_on_off, 1);
    EXPECT_EQ(doc.settings.i_int, 255);
    EXPECT_EQ(doc.settings.g_gamma, 5);
    EXPECT_EQ(doc.settings.glbbpm, 10);
    EXPECT_EQ(doc.settings.glbbpc, 4);
    EXPECT_EQ(doc.settings.input_gain, 200);
    // Placement keeps its position and only gets the default size of 70.
    EXPECT_EQ(doc.animplacement[4].px, -3);
    EXPECT_EQ(doc.animplacement[4].sx, 70);
    EXPECT_EQ(doc.textplacement[63].sy, 70);
    EXPECT_EQ(doc.animsettings[0].blankShift, v13AnimFormat ? 3 : 5);
    EXPECT_EQ(doc.animsettings[0].pictureRepeat, 2);
    EXPECT_EQ(doc.textsettings[0].pictureRepeat, 30);
    EXPECT_EQ(doc.textsettings[0].blankShift, 1);
    EXPECT_EQ(doc.chasesettings[63].bpca, 4);
  }
}

TEST(ShowDocument, NewSessionResetsTheShowButKeepsWhatItShould) {
  TShowDocument doc;
  doc.Text(63).val = "SMS to Laser";
  doc.Anim(0).filename = "/a.ild";
  doc.Anim(0).loaded = true;
  doc.Beam(2).name = "My beam";
  doc.Beam(2).color1 = 77;
  doc.Chaser(1).Step(99)->kind = 1;
  doc.Chaser(1).name = "Old";
  doc.animplacement[3] = {.px = 1, .py = 2, .sx = 5, .sy = -6};
  doc.texteffects[3].e2speed = 9;
  doc.animdmx.SetValue(1, 1, 1);
  doc.settings.c_d_2 = 4;
  doc.font = {false, "/fonts/x.kvf", 12, 0};

  // true selects the V1.3 anim format, which is why the blank shift below is 3.
  doc.NewSession(true);

  EXPECT_EQ(doc.Text(63).val, "");
  // Names go back to the SlotName form without the space, unlike a constructed document.
  EXPECT_EQ(doc.Text(63).name, "Text64");
  EXPECT_EQ(doc.Anim(0).name, "Anim01");
  EXPECT_EQ(doc.Anim(0).filename, "");
  EXPECT_FALSE(doc.Anim(0).loaded);
  // Beam names survive a new session, while the rest of the beam goes back to the TBeam defaults,
  // as color1 of 10 shows.
  EXPECT_EQ(doc.Beam(2).name, "My beam");
  EXPECT_EQ(doc.Beam(2).color1, 10);
  EXPECT_TRUE(doc.Chaser(1).IsEmpty());
  EXPECT_EQ(doc.Chaser(1).name, "Chaser02");
  // Placement position survives and size resets to 70. Effects, DMX tables and slot contents are
  // zeroed, while player settings outside the defaults and the font stay.
  EXPECT_EQ(doc.animplacement[3].px, 1);
  EXPECT_EQ(doc.animplacement[3].py, 2);
  EXPECT_EQ(doc.animplacement[3].sx, 70);
  EXPECT_EQ(doc.texteffects[3].e2speed, 0);
  EXPECT_EQ(doc.animdmx.GetValue(1, 1), 0);
  EXPECT_EQ(doc.settings.c_d_2, 4);
  EXPECT_FALSE(doc.font.ttf);
  EXPECT_EQ(doc.font.name, "/fonts/x.kvf");

  // The table values after a New session: blank shift 3 with the V1.3
  // format (a start-up row would hold 2), text scan speed 20000.
  EXPECT_EQ(doc.animsettings[0].blankShift, 3);
  EXPECT_EQ(doc.textsettings[0].scanspeed, 20000);
}

TEST(SlotNameFromFile, TakesTheStemIn1252WithBreakingCharactersReplaced) {
  struct Case {
    const char* file;
    const char* name;
  };
  // The stem is converted from UTF-8 to Windows-1252 and cut to eight characters, not eight bytes.
  // ';', line feeds, characters with no 1252 byte and bytes that are not UTF-8 each become '_', so
  // the two three-byte characters with no 1252 byte give two underscores.
  const Case cases[] = {
      {"tron1.ild", "tron1"},
      {"averylongname.ild", "averylon"},
      {"a;b.ild", "a_b"},
      {"line\nfeed.ild", "line_fee"},
      {"caf\xC3\xA9.ild", "caf\xE9"},  // é is one 1252 byte
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.ild",
       "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"},    // nine characters cut to eight, not eight bytes
      {"\xE6\x9D\xB1\xE4\xBA\xAC.ild", "__"},  // no 1252 byte
      {"bad\xFF.ild", "bad_"},                 // not UTF-8 at all
  };
  for (const Case& c : cases) EXPECT_EQ(document::SlotNameFromFile(c.file), c.name) << c.file;
}

TEST(CopyShowFrom, TakesEverythingButTheFrames) {
  TShowDocument from, to;
  from.Anim(2).name = "Spiral";
  from.Anim(2).filename = "/s.ild";
  from.Text(3).val = "Hi";
  from.Beam(4).posx3 = -7;
  from.Chaser(5).Step(9)->kind = 2;
  from.textdmx.SetValue(6, 15, 200);
  from.settings.glb_pps = 777;
  from.font = {false, "/f.kvf", 12, 0};
  // The target slot holds one frame and the source none. After the copy it still has one, so
  // frames are left out of the copy while the name and filename come across.
  to.Anim(2).AddFrame();
  to.CopyShowFrom(from);
  EXPECT_EQ(to.Anim(2).name, "Spiral");
  EXPECT_EQ(to.Anim(2).filename, "/s.ild");
  EXPECT_EQ(to.Anim(2).FrameCount(), 1);
  EXPECT_EQ(to.Text(3).val, "Hi");
  EXPECT_EQ(to.Beam(4).posx3, -7);
  EXPECT_EQ(to.Chaser(5).Step(9)->kind, 2);
  EXPECT_EQ(to.textdmx.GetValue(6, 15), 200);
  EXPECT_EQ(to.settings.glb_pps, 777);
  EXPECT_EQ(to.font.name, "/f.kvf");
}
