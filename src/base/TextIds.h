#pragma once

// The ids of the language texts the code names, one name each: the line
// numbers of the language files ("index=text"), read by Text(id). The
// function tables of the lowest libraries name texts too, so the table sits
// here, below all of them. Ids only read from layout and function tables stay
// numbers in those tables.
namespace gm::textid {

inline constexpr int Version = 3;
inline constexpr int Ok = 4;
inline constexpr int Cancel = 5;
inline constexpr int Profiles = 10;
// "Left Click", also the first of the five buttons' default names.
inline constexpr int LeftClick = 20;
inline constexpr int FireKey = 26;
inline constexpr int Disabled = 34;
inline constexpr int DpiLock = 36;
inline constexpr int FirstProfileName = 85; // "Profile 1" .. "Profile 5"
inline constexpr int Wave = 100;            // also the lighting's default name
inline constexpr int Steady = 102;
inline constexpr int Spectrum = 103;
inline constexpr int Breathing = 106;
inline constexpr int LightsOff = 109;
inline constexpr int ResetQuestion = 140;
inline constexpr int ImportProfileTitle = 142;
inline constexpr int ExportProfileTitle = 143;
inline constexpr int AllProfilesShown = 145;
inline constexpr int Sending = 146;
inline constexpr int EmptyProfileName = 147;
inline constexpr int ProfileNotImported = 148;
inline constexpr int ProfileNotWritten = 149;
inline constexpr int Attention = 150; // the title of every notice
inline constexpr int KeepLeftClick = 151;
inline constexpr int DeleteCurrentProfile = 152;
inline constexpr int KeepOneColour = 153;
inline constexpr int KeepTwoColours = 154;
inline constexpr int NoMouse = 155;
inline constexpr int ReceiverOnly = 156;
inline constexpr int FireKeyTitle = 170;
inline constexpr int FireInterval = 171;
inline constexpr int FireCount = 172;
inline constexpr int FireHint = 173;
inline constexpr int FireIntervalRange = 174;
inline constexpr int DigitsOnly = 175;
inline constexpr int FireCountLimit = 176;
inline constexpr int DesktopKeepsKeys = 181;
inline constexpr int MacroPrefix = 190;
inline constexpr int Macros = 191;
inline constexpr int ActionCaption = 192;
inline constexpr int PauseLabel = 193;
inline constexpr int LoopWhileHeld = 194;
inline constexpr int LoopToggle = 195;
inline constexpr int LoopCount = 196;
inline constexpr int InsertLabel = 197;
inline constexpr int Record = 198;
inline constexpr int Stop = 199;
inline constexpr int New = 200;
inline constexpr int Modify = 201;
inline constexpr int Delete = 202;
inline constexpr int Import = 203;
inline constexpr int Export = 204;
inline constexpr int PauseEditorTitle = 220;
inline constexpr int KeyEditorTitle = 221;
inline constexpr int MoveLeftTitle = 222; // right, up and down follow
inline constexpr int ConfirmDelete = 232;
inline constexpr int SelectItemFirst = 233;
inline constexpr int ChooseAMacro = 234;
inline constexpr int RecordingMacroFull = 235;
inline constexpr int InsertWithoutMacro = 236;
inline constexpr int InsertMacroFull = 237;
inline constexpr int RenameTitle = 238;
inline constexpr int NewMacroTitle = 239;
inline constexpr int NameExists = 241;
inline constexpr int EmptyName = 242;
inline constexpr int NewFolderTitle = 243;
inline constexpr int ExportFailed = 244;        // the path follows on a line of its own
inline constexpr int FirstMacroListEntry = 245; // the macro list menu's entries follow
inline constexpr int ExportMacroTitle = 253;
inline constexpr int ImportMacroTitle = 254;
inline constexpr int ExportBundleTitle = 255;
inline constexpr int ImportBundleTitle = 256;
inline constexpr int MacroInUse = 257;
inline constexpr int LibraryNotWritten = 258;
inline constexpr int NotAMacroFile = 259;
inline constexpr int SleepAfter = 266;
inline constexpr int Minutes = 267;
inline constexpr int DpiValueTitle = 273;
inline constexpr int DocumentationLink = 275;
inline constexpr int MoveLighting = 276;
inline constexpr int FirstBatteryLegend = 277; // full, half, low
inline constexpr int ProgramsTitle = 281;
inline constexpr int NoProgram = 282;
inline constexpr int ChooseProgram = 283;
inline constexpr int PickWindow = 284;
inline constexpr int ClearProgram = 285;
inline constexpr int PickWindowHint = 286;
inline constexpr int ProgramAlreadyLinked = 287;
inline constexpr int NoFocusHere = 288;
inline constexpr int ProgramUnknown = 289;

} // namespace gm::textid
