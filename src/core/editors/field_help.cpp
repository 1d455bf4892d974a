/*
 * Holds the help entries of every field, column and control, keyed "page.field", and builds
 * tooltip and detail texts from them. Where a field has limits, the range is taken from the same
 * constants and field descriptions the editors use for checking and clamping, so the shown range
 * matches what is accepted. Callers either look an entry up by key or map a grid column of the
 * slot, position/size or DMX grids to its key. The formatting functions only read an entry and
 * compose caption, summary, range, unit, default and details into one string.
 */
#include "editors/field_help.h"

#include <array>

#include "document/options.h"
#include "document/player_settings.h"
#include "document/slots.h"
#include "editors/chaser_editor.h"
#include "editors/dmx.h"
#include "editors/possize.h"
#include "editors/slot_cells.h"

namespace editors {

namespace {

// Evaluated during compilation from the same player-settings field description that the DMX dialog
// clamps with.
consteval TFieldRange Player(std::string_view name) {
  const document::TPlayerSettingField& f = document::PlayerSettingField(name);
  return {f.low, f.high};
}
// Takes a beam column's limits from the beam field description by name, during compilation.
consteval TFieldRange Beam(std::string_view name) {
  const slots::TBeamField& f = slots::BeamField(name);
  return {f.low, f.high};
}
// Converts the cell limits used by the grid editors into a help range.
constexpr TFieldRange Limits(TCellLimits l) { return {l.low, l.high}; }
// A default-constructed range, given to names, files, buttons and other entries that are not
// numbers.
constexpr TFieldRange kAny{};
constexpr TFieldRange kSlotSetting = Limits(kSlotSettingLimits);
// If kEffectNames holds n names, the valid effect numbers run from 0 to n - 1.
constexpr TFieldRange kEffectNumbers{0, static_cast<int32_t>(kEffectNames.size()) - 1};
constexpr TFieldRange kFps{options::kFpsLow, options::kFpsHigh};
// Gives 1 to 255 beats, the same bounds SetStepTime checks.
constexpr TFieldRange kStepBeats{TChaserEditor::kMinStepBeats, TChaserEditor::kMaxStepBeats};

// Units are printed after a range, or after nothing at all when the entry has no range.
constexpr std::string_view kPerCent = "per cent";
constexpr std::string_view kPointsPerSecond = "points per second";
constexpr std::string_view kBeamPosition =
    "points of the projection field (-2048 left/bottom, 2047 right/top)";

// Words used by several entries.
#define XSP_SETTINGS_WORD "The card keeps it in 16 bits; other numbers are refused."
// The macros expand to string literals, and adjacent literals join into one string, as in
// XSP_NO_FUNCTION " Set the picture repeat …". They are undefined after the table, so they do not
// reach any other file.
#define XSP_NO_EDITOR "No editor of the program changes it; sessions and cards carry it unchanged."
#define XSP_NO_FUNCTION \
  "It stands for the key of the same name on the player's front; in the editor it has no function."

// Each entry holds key, caption, summary, details, range, unit and default text in that order. The
// default is display text only; nothing here parses it. Lookups return the first matching key, so
// a duplicate key would hide the later entry. Keys referred to by the column lists below must
// exist here, or those columns get no help.
const TFieldHelp kTable[] = {
    // --- the animation grid ("Anims" page) ---
    {"anim.no", "No.", "The animation slot's number, 1 to 64, the same as its pad key.",
     "Drag a row by this cell onto another row to move the slot there; its file, settings, effects, "
     "size, position and DMX values move with it.",
     kAny, "", ""},
    {"anim.name", "Name",
     "The animation slot's name; the pad key shows its first 8 characters and the card stores it.",
     "A file dropped onto the grid or the pad names the slot after the file (its first 8 characters).", kAny,
     "", "Anim01 to Anim64"},
    {"anim.filename", "File",
     "The frame file this slot plays (.ild, .fla, .flx, .flc or .ara); it is set by dropping files from the "
     "file list onto the grid or the pad.",
     "Typing here is refused and a paste leaves it: the slot keeps the file that was dropped. \"Clear "
     "anim\" empties the selected rows.",
     kAny, "", "empty"},
    {"anim.scanspeed", "Scanspdeed",
     "How fast the player scans this animation's points, in points per second like the global point rate "
     "\"PPS\".",
     XSP_SETTINGS_WORD, kSlotSetting, kPointsPerSecond, "20000"},
    {"anim.picrep", "PicRep",
     "Picture repeat: how many times the player draws each frame before it goes on to the next; higher "
     "plays the animation slower.",
     "A file dropped onto a pad key sets it from the file's kind: 0 for .fla, 1 for .ild, 2 for the "
     "others. " XSP_SETTINGS_WORD,
     kSlotSetting, "", "2"},
    {"anim.blshift", "BlankShift",
     "Blank shift: by how many points the player moves the beam's switching on and off against the "
     "positions, so that lines start and end where they are drawn although the scanners lag behind.",
     "The default depends on the option \"Zephra T-Arc V 1.3 or newer\" (Options, Default "
     "settings). " XSP_SETTINGS_WORD,
     kSlotSetting, "points", "3 (5 without the option \"Zephra T-Arc V 1.3 or newer\")"},
    {"anim.crnshade", "CornerSh",
     "Corner shading: how the player evens out the brightness at the corners of the drawing, where the "
     "scanners slow down and the beam dwells; 0 leaves the corners as drawn.",
     XSP_SETTINGS_WORD, kSlotSetting, "", "0"},
    {"anim.colshift", "ColShift",
     "Colour shift: by how many points the player moves the colours against the positions; 0 leaves them "
     "on their points.",
     XSP_SETTINGS_WORD, kSlotSetting, "points", "0"},

    // --- the text grid ("Texte" page) ---
    {"text.no", "No.", "The text slot's number, 1 to 64, the same as its pad key.",
     "Drag a row by this cell onto another row to move the slot there with its settings, effects, size, "
     "position and DMX values.",
     kAny, "", ""},
    {"text.name", "Name",
     "The text slot's name; the pad key shows its first 8 characters in Text mode when the slot has a text.",
     "", kAny, "", "Text01 to Text64"},
    {"text.val", "Value",
     "The text the player runs across the projection, drawn with the show's font (Text menu); a slot is in "
     "use when this is not empty.",
     "Slot 64 holds \"SMS to Laser\" when the program starts. Click a used pad key in Text mode to preview "
     "the text.",
     kAny, "", "empty"},
    {"text.scanspeed", "Scanspdeed",
     "How fast the player scans this text's points, in points per second like the global point rate \"PPS\".",
     XSP_SETTINGS_WORD, kSlotSetting, kPointsPerSecond, "20000 (18000 in the rows the program starts with)"},
    {"text.picrep", "Speed", "How fast the player runs this text across the projection (running speed).",
     XSP_SETTINGS_WORD, kSlotSetting, "", "30"},
    {"text.blshift", "BlankShift",
     "Blank shift: by how many points the player moves the beam's switching on and off against the "
     "positions, so that the letters' strokes start and end where they are drawn.",
     XSP_SETTINGS_WORD, kSlotSetting, "points", "1"},
    {"text.crnshade", "CornerSh",
     "Corner shading: how the player evens out the brightness at the corners of the letters, where the "
     "scanners slow down; 0 leaves the corners as drawn.",
     XSP_SETTINGS_WORD, kSlotSetting, "", "0"},
    {"text.colshift", "ColShift",
     "Colour shift: by how many points the player moves the colours against the positions; 0 leaves them "
     "on their points.",
     XSP_SETTINGS_WORD, kSlotSetting, "points", "0"},

    // --- the beam grid ("Beams" page) ---
    {"beam.no", "No.", "The beam slot's number, 1 to 64, the same as its pad key.",
     "Drag a row by this cell onto another row to move the slot there with its DMX values.", kAny, "", ""},
    {"beam.name", "Name", "The beam slot's name; the pad key shows its first 8 characters in Beam mode.", "",
     kAny, "", "Beam01 to Beam64"},
    {"beam.numbeams", "Num beams",
     "How many static beams the player shows for this slot: 1, 2 or 4. The card stores four beams as the "
     "code "
     "3, so 3 and 4 both mean four.",
     "A cell that is no number gives four beams; 0 or less gives one.", Beam("numbeams"), "(code)", "4"},
    {"beam.color1", "Col 1",
     "The colour of beam 1 as one of the player's 256 colour numbers; the swatch shows it on screen.",
     "Double-click the cell to pick the colour from the palette. A number outside the range is limited to "
     "it.",
     Beam("color1"), "", "10"},
    {"beam.color2", "Col 2",
     "The colour of beam 2 as one of the player's 256 colour numbers; the swatch shows it on screen.",
     "Double-click the cell to pick the colour from the palette. A number outside the range is limited to "
     "it.",
     Beam("color2"), "", "20"},
    {"beam.color3", "Col 3",
     "The colour of beam 3 as one of the player's 256 colour numbers; the swatch shows it on screen.",
     "Double-click the cell to pick the colour from the palette. A number outside the range is limited to "
     "it.",
     Beam("color3"), "", "30"},
    {"beam.color4", "Col 4",
     "The colour of beam 4 as one of the player's 256 colour numbers; the swatch shows it on screen.",
     "Double-click the cell to pick the colour from the palette. A number outside the range is limited to "
     "it.",
     Beam("color4"), "", "40"},
    {"beam.posx1", "x 1", "Where beam 1 points across the projection field.",
     "A number outside the range is limited to it.", Beam("posx1"), kBeamPosition, "-1535"},
    {"beam.posy1", "y 1", "Where beam 1 points up and down the projection field.",
     "A number outside the range is limited to it.", Beam("posy1"), kBeamPosition, "1023"},
    {"beam.posx2", "x 2", "Where beam 2 points across the projection field.",
     "A number outside the range is limited to it.", Beam("posx2"), kBeamPosition, "-511"},
    {"beam.posy2", "y 2", "Where beam 2 points up and down the projection field.",
     "A number outside the range is limited to it.", Beam("posy2"), kBeamPosition, "1023"},
    {"beam.posx3", "x 3", "Where beam 3 points across the projection field.",
     "A number outside the range is limited to it.", Beam("posx3"), kBeamPosition, "511"},
    {"beam.posy3", "y 3", "Where beam 3 points up and down the projection field.",
     "A number outside the range is limited to it.", Beam("posy3"), kBeamPosition, "1023"},
    {"beam.posx4", "x 4", "Where beam 4 points across the projection field.",
     "A number outside the range is limited to it.", Beam("posx4"), kBeamPosition, "1535"},
    {"beam.posy4", "y 4", "Where beam 4 points up and down the projection field.",
     "A number outside the range is limited to it.", Beam("posy4"), kBeamPosition, "1023"},

    // --- the chaser page ---
    {"chaser.time", "Time", "How long the step plays, in beats of the chaser's tempo.",
     "Double-click the time to change it. A step added here gets 0, which the player plays as 1 beat.",
     kStepBeats, "beats", "0"},
    {"chaser.bpm", "BPM", "The chaser's own tempo in beats per minute; the card writes it for the player.",
     XSP_NO_EDITOR, kAny, "beats per minute", "10"},
    {"chaser.bpcm", "BPCM", "A beat count of the chaser that sessions carry; the card does not use it.",
     XSP_NO_EDITOR, kAny, "beats", "4"},
    {"chaser.bpca", "BPCA", "A beat count of the chaser that the card writes for the player.", XSP_NO_EDITOR,
     kAny, "beats", "4"},

    // --- position, size and effects ("Pos", "Size", "Prog") ---
    {"possize.no", "", "The slot's number, 1 to 64.", "", kAny, "", ""},
    {"possize.name", "Name", "The slot's name (change it in the slot grid).", "", kAny, "", ""},
    {"possize.sx", "Size X",
     "How wide the player draws this slot, in per cent of the projection field; a negative size flips it.",
     "A cell that is not a number counts as 70; numbers are limited to the range.", Limits(kPlacementLimits),
     kPerCent, "70"},
    {"possize.sy", "Size Y",
     "How high the player draws this slot, in per cent of the projection field; a negative size flips it.",
     "A cell that is not a number counts as 70; numbers are limited to the range.", Limits(kPlacementLimits),
     kPerCent, "70"},
    {"possize.px", "Pos X",
     "Where the player puts this slot across the projection field, in per cent from the centre.",
     "For animations the position is also kept within the field left by the size: at most 100 minus the "
     "size either way. A cell that is not a number counts as 70.",
     Limits(kPlacementLimits), kPerCent, "0"},
    {"possize.py", "Pos Y",
     "Where the player puts this slot up and down the projection field, in per cent from the centre.",
     "For animations the position is also kept within the field left by the size: at most 100 minus the "
     "size either way. A cell that is not a number counts as 70.",
     Limits(kPlacementLimits), kPerCent, "0"},
    {"possize.effect", "Eff.",
     "Which effect the player applies to the slot: Rot X, Rot Y, Rot Z, Spiral, Tumble, Pump X, Pump Y, "
     "Bounce, Wobble X, Wobble Y, Sin H or Sin V.",
     "Double-click the cell to choose the effect from a menu; a slot has three effects, each with its own "
     "on/off, speed and intensity. A name that is no effect stores effect 0 (Rot X).",
     kEffectNumbers, "", "Rot X (0), off"},
    {"possize.effect_on",
     "On/Off",
     "Whether the player runs this effect: \"On\" or \"Off\".",
     "Double-click the cell to toggle it; any text other than \"On\" (spelled exactly so) stores off.",
     {0, 1},
     "",
     "Off"},
    {"possize.effect_speed", "Speed", "How fast the effect moves.",
     "A cell that is not a number counts as 70; numbers are limited to the range.",
     Limits(kEffectSpeedLimits), "", "0"},
    {"possize.effect_int", "Intens", "How strongly the effect changes the drawing.",
     "A cell that is not a number counts as 70; numbers are limited to the range.",
     Limits(kEffectLevelLimits), "", "0"},
    {"possize.effect_param", "Param", "A further parameter of the effect; the grid keeps its column hidden.",
     "The value read from a session or a card is kept when the dialog is closed with OK.",
     Limits(kEffectLevelLimits), "", "0"},

    // --- DMX values ("DMX") ---
    {"dmx.no", "", "The slot's number, 1 to 64.", "", kAny, "", ""},
    {"dmx.name", "Name", "The slot's name (change it in the slot grid).", "", kAny, "", ""},
    {"dmx.channel", "C",
     "The value the player sends on this DMX channel (counted from its start channel) while the slot plays.",
     "A cell that is not a whole number stores 0, a number above 255 stores 255. Each animation, text and "
     "beam slot has 16 channels; the tabs choose the kind.",
     Limits(kChannelValueLimits), "", "0"},

    // --- the player-wide settings (ZEPHRA Settings) ---
    {"player.start_adr_slave", "Slave mode start ch.",
     "The first DMX channel the player listens to in slave mode, when another DMX desk drives it.", "",
     Player("start_adr_slave"), "", "1"},
    {"player.start_adr_master", "Master mode start ch.",
     "The first DMX channel on which the player sends the slots' DMX values in master mode, when it runs the "
     "show itself.",
     "", Player("start_adr_master"), "", "1"},
    {"player.num_channels", "Number of ch.",
     "How many DMX channels the player uses, counted from the start channel.", "", Player("num_channels"),
     "channels", "16"},
    {"player.c_d_1", "c_d_1", "A word of the player's settings record.", XSP_NO_EDITOR, Player("c_d_1"), "",
     "0"},
    {"player.c_d_2", "c_d_2", "A word of the player's settings record.", XSP_NO_EDITOR, Player("c_d_2"), "",
     "0"},
    {"player.c_d_3", "c_d_3", "A word of the player's settings record.", XSP_NO_EDITOR, Player("c_d_3"), "",
     "0"},
    {"player.glb_pps", "PPS",
     "The player's global point rate: how many points per second it sends to the scanners.",
     "Faster scanners take higher rates; too high a rate for the scanners rounds corners and shrinks the "
     "drawing. In \"ZEPHRA Settings\" a text that is not a number stores 20000; in \"Pos/Size/Effects\" it "
     "keeps the value.",
     Player("glb_pps"), kPointsPerSecond, "20000"},
    {"player.glb_size_x", "Size X",
     "The width of the whole projection in per cent, on top of each slot's own size; a negative size flips "
     "it.",
     "A card written with a size below 3 either way gets size 100 and position 0 in both directions.",
     Player("glb_size_x"), kPerCent, "100"},
    {"player.glb_size_y", "Size Y",
     "The height of the whole projection in per cent, on top of each slot's own size; a negative size flips "
     "it.",
     "A card written with a size below 3 either way gets size 100 and position 0 in both directions.",
     Player("glb_size_y"), kPerCent, "100"},
    {"player.glb_pos_x", "Position X", "Moves the whole projection across, in per cent from the centre.",
     "It is kept within the size X: \"ZEPHRA Settings\" limits it to the size either way, "
     "\"Pos/Size/Effects\" "
     "and loading a session to 100 minus the size.",
     Player("glb_pos_x"), kPerCent, "0"},
    {"player.glb_pos_y", "Position Y", "Moves the whole projection up or down, in per cent from the centre.",
     "It is kept within the size Y: \"ZEPHRA Settings\" limits it to the size either way, "
     "\"Pos/Size/Effects\" "
     "and loading a session to 100 minus the size.",
     Player("glb_pos_y"), kPerCent, "0"},
    {"player.input_gain", "Inp. gain", "How strongly the player amplifies its input signal.",
     "A text that is not a number stores 200.", Player("input_gain"), "", "200"},
    {"player.ugc_on_off", "ugc_on_off", "The player's geometry correction switch (1 on).", XSP_NO_EDITOR,
     Player("ugc_on_off"), "", "1"},
    {"player.invert_x", "invert_x", "A switch of the player's settings record for the X axis.", XSP_NO_EDITOR,
     Player("invert_x"), "", "0"},
    {"player.invert_y", "invert_y", "A switch of the player's settings record for the Y axis.", XSP_NO_EDITOR,
     Player("invert_y"), "", "0"},
    {"player.lin_x", "Lin. X",
     "Linearity correction across: evens out how the scanners stretch the drawing between centre and edge.",
     "A text that is not a number stores 0.", Player("lin_x"), "", "0"},
    {"player.lin_y", "Lin. Y",
     "Linearity correction up and down: evens out how the scanners stretch the drawing between centre and "
     "edge.",
     "A text that is not a number stores 0.", Player("lin_y"), "", "0"},
    {"player.key_x", "Keyst. X",
     "Keystone correction across: makes a picture projected at an angle rectangular again.",
     "A text that is not a number stores 0.", Player("key_x"), "", "0"},
    {"player.key_y", "Keyst. Y",
     "Keystone correction up and down: makes a picture projected at an angle rectangular again.",
     "A text that is not a number stores 0.", Player("key_y"), "", "0"},
    {"player.shear_x", "Shear. X", "Shear correction across: straightens a picture that leans sideways.",
     "A text that is not a number stores 0.", Player("shear_x"), "", "0"},
    {"player.shear_y", "Shear. Y", "Shear correction up and down: straightens a picture that leans.",
     "A text that is not a number stores 0.", Player("shear_y"), "", "0"},
    {"player.pin_x", "Pinc. X", "Pincushion correction across: straightens edges that bow in or out.",
     "A text that is not a number stores 0.", Player("pin_x"), "", "0"},
    {"player.pin_y", "Pinc. Y", "Pincushion correction up and down: straightens edges that bow in or out.",
     "A text that is not a number stores 0.", Player("pin_y"), "", "0"},
    {"player.refpos", "Ref. Pos.",
     "The player's \"Ref. Pos.\" switch of its DMX addressing (ticked stores 1).", "", Player("refpos"), "",
     "off (0)"},
    {"player.r_lo", "Low. r",
     "The lowest level the player gives the red laser for a lit point; raise it until the faintest reds just "
     "show.",
     "It stays below red's intensity (at most the intensity minus 1). A text that is not a number stores 0.",
     Player("r_lo"), "", "0"},
    {"player.g_lo", "Low. g",
     "The lowest level the player gives the green laser for a lit point; raise it until the faintest greens "
     "just show.",
     "It stays below green's intensity (at most the intensity minus 1). A text that is not a number stores "
     "0.",
     Player("g_lo"), "", "0"},
    {"player.b_lo", "Low. b",
     "The lowest level the player gives the blue laser for a lit point; raise it until the faintest blues "
     "just show.",
     "It stays below blue's intensity (at most the intensity minus 1). A text that is not a number stores 0.",
     Player("b_lo"), "", "0"},
    {"player.i_lo", "Low. i", "The lowest level of the player's intensity channel (hidden in the dialog).",
     "It stays below the channel's intensity.", Player("i_lo"), "", "0"},
    {"player.r_int", "Int. r",
     "The highest level the player gives the red laser; lower it to dim red or to balance white.",
     "A text that is not a number stores 255.", Player("r_int"), "", "255"},
    {"player.g_int", "Int. g",
     "The highest level the player gives the green laser; lower it to dim green or to balance white.",
     "A text that is not a number stores 255.", Player("g_int"), "", "255"},
    {"player.b_int", "Int. b",
     "The highest level the player gives the blue laser; lower it to dim blue or to balance white.",
     "A text that is not a number stores 255.", Player("b_int"), "", "255"},
    {"player.i_int", "Int. i", "The highest level of the player's intensity channel (hidden in the dialog).",
     "", Player("i_int"), "", "255"},
    {"player.r_gamma", "Gamma. r", "The gamma curve by which the player turns red values into laser levels.",
     "A text that is not a number stores 0.", Player("r_gamma"), "", "5"},
    {"player.g_gamma", "Gamma. g",
     "The gamma curve by which the player turns green values into laser levels.",
     "A text that is not a number stores 0.", Player("g_gamma"), "", "5"},
    {"player.b_gamma", "Gamma. b", "The gamma curve by which the player turns blue values into laser levels.",
     "A text that is not a number stores 0.", Player("b_gamma"), "", "5"},
    {"player.i_gamma", "Gamma. i",
     "The gamma curve of the player's intensity channel (hidden in the dialog).", "", Player("i_gamma"), "",
     "5"},
    {"player.flashad", "Flash ad", "The player's \"Flash ad\" switch.",
     "The record stores it the other way round: ticked stores 0, clear stores 1.", Player("flashad"), "",
     "ticked (0)"},
    {"player.lmode", "Default loop mode",
     "The loop mode the player starts in: None (0), Loop (1) or Shift loop (2).", "", Player("lmode"), "",
     "None (0)"},
    {"player.pmode", "Default projection mode",
     "What the player projects when it starts: None (0), Anim (1), Text (2), Beam (3) or Chaser (4).", "",
     Player("pmode"), "", "None (0)"},
    {"player.player", "Player only", "The player's \"Player only\" switch (ticked stores 1).", "",
     Player("player"), "", "clear (0)"},
    {"player.chaser", "Common BPM/C",
     "Ticked (1), the chasers run with the common tempo \"Glb BPM\" and \"Glb BPC\" instead of their own.",
     "", Player("chaser"), "", "clear (0)"},
    {"player.beamblankshift", "Beamblanks",
     "Blank shift of the beams: by how many points the player moves the beams' switching on and off.",
     "A text that is not a number stores 0.", Player("beamblankshift"), "points", "0"},
    {"player.glbshift", "Glb Shift", "A shift the player applies to the whole show.",
     "A text that is not a number stores 0.", Player("glbshift"), "", "0"},
    {"player.glbbpm", "Glb BPM",
     "The common tempo in beats per minute, used when \"Common BPM/C\" is ticked.",
     "A text that is not a number stores 10.", Player("glbbpm"), "beats per minute", "10"},
    {"player.glbbpc", "Glb BPC",
     "The common number of beats per chaser change, used when \"Common BPM/C\" is ticked.",
     "A text that is not a number stores 4.", Player("glbbpc"), "beats", "4"},
    {"player.maxconn", "Max. connection speed",
     "The fastest speed the player's modem connects at: 115200 (0), 57600 (1), 38400 (2), 19200 (3) or 9600 "
     "(4) baud.",
     "", Player("maxconn"), "", "115200 (0)"},
    {"player.mobilekind", "Kind", "The kind of modem at the player: normal (0) or GSM-modem (1).", "",
     Player("mobilekind"), "", "normal (0)"},
    {"player.slowcf", "Slow CF",
     "Tells the player that its card is a slow one; every card write sets it from the option \"Slow CF\".",
     "The option lives in xsp.ini (CF-Card, SlowCF); its check box is hidden.", Player("slowcf"), "", "0"},
    {"player.oemtext", "OEM text", "A text of the reseller that the player keeps; at most 40 characters.",
     "The field shows only in OEM mode.", kAny, "", "empty"},

    // --- the pad: the player's front ---
    {"pad.SBAnim", "Anim",
     "Animation mode: the 64 pad keys stand for the 64 animation slots and the \"Anims\" page shows their "
     "grid.",
     "", kAny, "", ""},
    {"pad.SBText", "Text",
     "Text mode: the pad keys stand for the text slots and the \"Texte\" page shows their grid.", "", kAny,
     "", ""},
    {"pad.SBBeam", "Beam",
     "Beam mode: the pad keys stand for the beam slots and the \"Beams\" page shows their grid.", "", kAny,
     "", ""},
    {"pad.SBChase", "Chaser",
     "Chaser mode: the pad keys stand for the chasers and the \"Chaser\" page shows the chaser editor.", "",
     kAny, "", ""},
    {"pad.SBSpeed", "Speed", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBPicRepeat", "PicRep",
     XSP_NO_FUNCTION " Set the picture repeat in the animation grid's \"PicRep\" column.", "", kAny, "", ""},
    {"pad.SBReserve", "ScanSet", XSP_NO_FUNCTION " Set the scan speeds in the grids' \"Scanspdeed\" column.",
     "", kAny, "", ""},
    {"pad.SBAuto", "Auto", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBAux", "Aux", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBMan", "Man", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBDMX", "DMX", "Opens the DMX values of every slot and the player's DMX addressing.", "", kAny, "",
     ""},
    {"pad.SBPreview", "Preview",
     "Switches the preview onto the laser output device chosen in the options, and back; the light stays on "
     "while it is on.",
     "", kAny, "", "off"},
    {"pad.SBProg", "Prog", "Opens size, position and effects of every animation and text slot.", "", kAny, "",
     ""},
    {"pad.SBMenu", "Menu", XSP_NO_FUNCTION " The player's settings are in the menu \"ZEPHRA Settings\".", "",
     kAny, "", ""},
    {"pad.SBEsc", "Esc", "Stops the preview, blanks the screen and lets go of the current key.", "", kAny, "",
     ""},
    {"pad.SBplus", "+", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBDel", "Del", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBleft", "<-", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBE", "", "A key without a caption. " XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBRight", "->", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBminus", "-", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBPos", "Pos", "Opens size, position and effects of every animation and text slot.", "", kAny, "",
     ""},
    {"pad.SBSize", "Size", "Opens size, position and effects of every animation and text slot.", "", kAny, "",
     ""},
    {"pad.SBLoop", "Loop", "Plays the preview over and over while its light is on.", "", kAny, "", "off"},
    {"pad.SBShift", "Shift", "Shows all 64 pad keys, or only the first 32.",
     "The option \"show all 64 buttons\" chooses how the program starts.", kAny, "", "32 keys"},
    {"pad.SBPause", "Pause", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SBBeat", "Beat", XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.SpeedButton2", "", "The key under the logo. " XSP_NO_FUNCTION, "", kAny, "", ""},
    {"pad.slot", "Slot key",
     "One of the 64 slots of the mode chosen with Anim, Text, Beam or Chaser; it shows the slot's name and "
     "blinks when the slot is in use.",
     "Click a used key to preview its animation or text on the screen above. In animation mode, drop frame "
     "files from the file list onto a key to fill that slot and the ones after it.",
     kAny, "", ""},

    // --- the window's other controls ---
    {"window.CFCardNameCombo", "CF-card name",
     "The card drive (or card image file) that the Transfer menu's commands write to and read from.",
     "It lists the removable drives, and fixed drives too when the options allow them; the program "
     "remembers the choice for the next start.",
     kAny, "", ""},
    {"window.CFImageButton", "", "Chooses a card image file to use instead of a card drive.",
     "A card image is a file holding a whole card, for trying a show without a card reader.", kAny, "", ""},
    {"anims.delanim", "Clear anim",
     "Empties the animation slots of the selected rows: name, file and pad caption; their settings go back "
     "to the defaults.",
     "Effects, size, position and DMX values of the slots stay as they were.", kAny, "", ""},
    {"files.DriveComboBox1", "", "The drive or place whose folders the list below shows.", "", kAny, "", ""},
    {"files.DirectoryPath", "Folder",
     "The folder whose frame files the list shows; type or paste another folder (or a file:// address) and "
     "press Return to go there.",
     "", kAny, "", ""},
    {"files.DirectoryListBox1", "", "The folders; double-click one to open it (\"..\" goes up).", "", kAny,
     "", ""},
    {"files.AnimFilesListBox", "",
     "The frame files of the folder: drag them onto the pad or the animation grid to fill animation slots.",
     "Select several to fill several slots: onto a pad key they go to that slot and the ones after it, onto "
     "the grid into the free slots. Double-click a file to preview it.",
     kAny, "", ""},
    {"chaser.ChaserList", "Chasers", "The 64 chasers; choose one to see and edit its steps on the left.",
     "Double-click a name to rename the chaser; a name keeps at most 8 characters.", kAny, "", ""},
    {"chaser.ChaserDataList", "Steps",
     "The steps of the chosen chaser in playing order: time in beats, the slot's name, and A, T or B with "
     "the "
     "slot's number.",
     "Drag a step onto another to move it there; drop slots from the lists on the right to add them.", kAny,
     "", ""},
    {"chaser.usechasessb", "", "Adds the selected slots of the current list as steps of the chosen chaser.",
     "A chaser holds up to 100 steps; new steps take the first free places.", kAny, "", ""},
    {"chaser.DelChasesSB", "", "Deletes the selected steps from the chosen chaser.", "", kAny, "", ""},
    {"chaser.ChaseSelectTab", "", "Chooses the list \"<\" adds from: animations, texts or beams.", "", kAny,
     "", ""},
    {"chaser.ChaseSelectAnim", "Animation slots",
     "The animation slots: select some and press \"<\", double-click one, or drag them onto the steps to add "
     "them.",
     "", kAny, "", ""},
    {"chaser.ChaseSelectText", "Text slots",
     "The text slots: select some and press \"<\", double-click one, or drag them onto the steps to add "
     "them.",
     "", kAny, "", ""},
    {"chaser.ChaseSelectBeam", "Beam slots",
     "The beam slots: select some and press \"<\", double-click one, or drag them onto the steps to add "
     "them.",
     "", kAny, "", ""},
    {"possize.TabControl1", "", "Chooses the grid: the animation slots or the text slots.", "", kAny, "", ""},
    {"dmx.TabControl1", "", "Chooses whose DMX values the grid shows: the animation, text or beam slots.", "",
     kAny, "", ""},
    {"font.FontFace", "Font", "The TrueType font all texts of the show are drawn with.", "", kAny, "",
     "Arial"},
    {"font.FontSize", "Size", "The size of the TrueType font, in points.", "", kAny, "points", "24"},
    {"font.FontBold", "Bold", "Draws the texts in the bold style of the font.", "", kAny, "", "off"},
    {"font.FontItalic", "Italic", "Draws the texts in the italic style of the font.", "", kAny, "", "off"},
    {"font.FontUnderline", "Underline", "Underlines the texts.", "", kAny, "", "off"},
    {"font.FontStrikeout", "Strikeout", "Strikes the texts through.", "", kAny, "", "off"},
    {"font.FontList", "Font",
     "The Kestrava vector fonts (.kvf) found; the chosen one draws all texts of the show.", "", kAny, "", ""},
    {"font.SizeList", "Size", "The size the vector font is drawn at.", "", kAny, "", ""},
    {"import.CBAnimFilenames", "Anim filenames",
     "Takes the frame files of the 64 animation slots from the session.", "", kAny, "", ""},
    {"import.CBBeams", "Beams",
     "Takes the names, numbers of beams, colours and positions of the 64 beam slots.", "", kAny, "", ""},
    {"import.CBAnimDMX", "Anim DMX-Vals", "Takes the 16 DMX values of every animation slot.", "", kAny, "",
     ""},
    {"import.CBTextDMX", "Text DMX-Vals", "Takes the 16 DMX values of every text slot.", "", kAny, "", ""},
    {"import.CBBeamDMX", "Beam DMX-Vals", "Takes the 16 DMX values of every beam slot.", "", kAny, "", ""},
    {"import.CBSetDMX", "DMX",
     "Takes the player's DMX addressing: start channels, number of channels and \"Ref. Pos.\".", "", kAny, "",
     ""},
    {"import.CBSetGlob", "Globals", "Takes the player's global point rate, size and position.", "", kAny, "",
     ""},
    {"import.CBSetGeo", "Geo",
     "Takes the player's geometry correction: linearity, keystone, shear and pincushion.", "", kAny, "", ""},
    {"import.CBSetCol", "Color", "Takes the player's colour calibration: low levels, intensities and gammas.",
     "", kAny, "", ""},
    {"import.CBSetOth", "Other",
     "Takes the input gain, \"Flash ad\" and the default loop and projection modes.", "", kAny, "", ""},
    {"import.CBAllSet", "All settings", "Ticks the five settings boxes DMX, Globals, Geo, Color and Other.",
     "", kAny, "", ""},
    {"card.animLB", "Anims", "The animations the card holds, by slot.", "", kAny, "", ""},
    {"card.textLB", "Texts", "The texts the card holds, by slot.", "", kAny, "", ""},
    {"card.chaseLB", "Chasers", "The chasers the card holds, by slot.", "", kAny, "", ""},
    {"card.Memo1", "Phone numbers", "The phone numbers the card's player has stored, one a line.",
     "\"Save to .csv\" writes them to a file.", kAny, "", ""},
    {"card.FindingsList", "Findings", "What the card check found, one finding a line with where on the card.",
     "", kAny, "", ""},

    // --- the program's own settings (Options, Default settings; FPS box) ---
    {"options.fps", "FPS", "How many frames per second the preview on the screen (and on a laser) shows.",
     "The program keeps the value in xsp.ini for the next start.", kFps, "frames per second", "10"},
    {"options.mode", "start with", "The pad mode the program starts in: Animations, Texts, Beams or Chasers.",
     "Takes effect at the next start.", kAny, "", "Animations"},
    {"options.shift", "show all 64 buttons", "Starts the program with all 64 pad keys shown instead of 32.",
     "Takes effect at the next start; the \"Shift\" key switches while the program runs.", kAny, "", "off"},
    {"options.allowHD", "Allow harddrives (e.g. PCMCIA)",
     "Also offers fixed drives below the size limit as cards, not only removable ones.",
     "Be careful: writing a card overwrites the whole drive.", kAny, "", "off"},
    {"options.allowBigHD", "Allow CF up to 4 GB",
     "Raises the size limit for fixed drives offered as cards from 520 MiB to 4150 MiB.", "", kAny, "",
     "off"},
    {"options.slowCF", "Slow CF", "Marks the cards written as slow ones for the player.", "", kAny, "",
     "off"},
    {"options.verifyAfterWrite", "Verify after writing",
     "Reads a card back after writing it and compares it with what was written.", "", kAny, "", "on"},
    {"options.New_1_3", "Zephra T-Arc V 1.3 or newer",
     "Writes animations in the encoding of players of version 1.3 or newer.",
     "It also sets the blank shift a new animation slot gets (3 instead of 5); slots already in the show "
     "keep theirs.",
     kAny, "", "off"},
    {"options.keepcolor", "Keep color in blanking",
     "Keeps the colour of blanked (dark) points when animations are encoded for the card.", "", kAny, "",
     "off"},
    {"options.framePaths", "Folders of frame files and fonts",
     "Where the frame files and fonts of a session made on another computer are looked for by name, "
     "folders separated by ';'.",
     "", kAny, "", "empty"},
    {"options.laserDevice", "Laser output device",
     "The laser the \"Preview\" key sends the preview to, from the driver plug-ins found.", "", kAny, "", ""},
};

#undef XSP_SETTINGS_WORD
#undef XSP_NO_EDITOR
#undef XSP_NO_FUNCTION

// Returns null for a column outside the list or for a key missing from the table.
const TFieldHelp* Column(std::span<const char* const> keys, int column) {
  if (column < 0 || static_cast<size_t>(column) >= keys.size()) return nullptr;
  return FindFieldHelp(keys[static_cast<size_t>(column)]);
}

std::string Number(int32_t v) { return std::to_string(v); }

}  // namespace

// Returns a span over the static table, so it stays valid for the whole run.
std::span<const TFieldHelp> FieldHelpTable() { return kTable; }

// A linear search comparing each key exactly, case included, and returning the first match. It
// returns nullptr for an unknown key.
const TFieldHelp* FindFieldHelp(std::string_view key) {
  for (const TFieldHelp& h : kTable)
    if (h.key == key) return &h;
  return nullptr;
}

std::string RangeText(const TFieldHelp& help) {
  // Entries whose range is not Ranged() produce no range text, and then no unit either.
  if (!help.range.Ranged()) return std::string();
  std::string text = Number(help.range.low) + " to " + Number(help.range.high);
  // For example, the chaser step time gives "1 to 255 beats", while a DMX channel, which has no
  // unit, gives "0 to 255".
  if (!help.unit.empty()) text += " " + std::string(help.unit);
  return text;
}

std::string ToolTipText(const TFieldHelp& help) {
  // An empty caption drops the "Caption: " prefix, as for the DMX number column.
  std::string text = help.caption.empty() ? std::string() : std::string(help.caption) + ": ";
  text += help.summary;
  const std::string range = RangeText(help);
  std::string tail;
  if (!range.empty()) tail = "Range " + range;
  // The word "Default" is capitalised only when no range comes before it. For "chaser.time" this
  // gives "Time: How long … tempo. Range 1 to 255 beats; default 0.", and for "anim.name" "…
  // Default Anim01 to Anim64.".
  if (!help.byDefault.empty())
    tail += (tail.empty() ? "Default " : "; default ") + std::string(help.byDefault);
  // When there is neither a range nor a default, no trailing sentence is added.
  if (!tail.empty()) text += " " + tail + ".";
  return text;
}

std::string DetailText(const TFieldHelp& help) {
  std::string text = ToolTipText(help);
  // The details follow after one blank line. Without details the detail text equals the tooltip
  // text.
  if (!help.details.empty()) text += "\n\n" + std::string(help.details);
  return text;
}

const TFieldHelp* GridColumnHelp(document::TGridKind grid, int column) {
  // Each list's position equals the grid's column index, with column 0 the slot number; the lists
  // hold 8, 8 and 15 columns.
  static constexpr const char* kAnim[] = {"anim.no",     "anim.name",    "anim.filename", "anim.scanspeed",
                                          "anim.picrep", "anim.blshift", "anim.crnshade", "anim.colshift"};
  static constexpr const char* kText[] = {"text.no",     "text.name",    "text.val",      "text.scanspeed",
                                          "text.picrep", "text.blshift", "text.crnshade", "text.colshift"};
  static constexpr const char* kBeam[] = {"beam.no",     "beam.name",   "beam.numbeams", "beam.color1",
                                          "beam.color2", "beam.color3", "beam.color4",   "beam.posx1",
                                          "beam.posy1",  "beam.posx2",  "beam.posy2",    "beam.posx3",
                                          "beam.posy3",  "beam.posx4",  "beam.posy4"};
  switch (grid) {
    case document::TGridKind::Anim:
      return Column(kAnim, column);
    case document::TGridKind::Text:
      return Column(kText, column);
    case document::TGridKind::Beam:
      return Column(kBeam, column);
  }
  // Reached only by a grid kind outside the three named cases.
  return nullptr;
}

const TFieldHelp* PosSizeColumnHelp(int column) {
  static constexpr const char* kFixed[] = {"possize.no", "possize.name", "possize.sx",
                                           "possize.sy", "possize.px",   "possize.py"};
  static constexpr const char* kEffect[] = {"possize.effect", "possize.effect_on", "possize.effect_speed",
                                            "possize.effect_int", "possize.effect_param"};
  // Negative columns also take this branch, where Column returns null.
  if (column < 6) return Column(kFixed, column);
  if (column >= TPosSizeModel::kColumns) return nullptr;
  // After the six fixed columns, each effect takes five columns in the same order. For example,
  // column 13 gives (13 - 6) % 5 = 2, which is the speed of the second effect.
  return Column(kEffect, (column - 6) % 5);
}

const TFieldHelp* DmxColumnHelp(int column) {
  if (column == 0) return FindFieldHelp("dmx.no");
  if (column == 1) return FindFieldHelp("dmx.name");
  // All sixteen channel columns (2..17) share the single "dmx.channel" entry; columns 18 and up,
  // and negative ones, get null.
  if (column >= TDMXValsModel::kFirstChannelColumn && column < TDMXValsModel::kColumns)
    return FindFieldHelp("dmx.channel");
  return nullptr;
}

}  // namespace editors
