// Identifiers of the windows, controls, icons and commands. Plain constants:
// the arithmetic core, the window behaviour and every toolkit host address
// controls by these numbers, so they never change.
#pragma once

namespace notravo {

// The platform's standard identifiers; where its own header already defines
// them (as macros, with these values), those stand.
#ifndef IDOK
inline constexpr int IDOK = 1;
#endif
#ifndef IDCANCEL
inline constexpr int IDCANCEL = 2;
#endif

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_TEMPO_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAINMENU = 131;
inline constexpr int IDI_DOUBLE = 157;
inline constexpr int IDI_HALVE = 158;

inline constexpr int IDC_STATIC = -1;
inline constexpr int IDC_BPM = 1001;
inline constexpr int IDC_DOUBLE = 1002;
inline constexpr int IDC_HALVE = 1003;
inline constexpr int IDC_SAMPLERATE = 1004;
inline constexpr int IDC_UNIT_MS = 1006;
inline constexpr int IDC_UNIT_HZ = 1007;
inline constexpr int IDC_UNIT_SAMPLES = 1008;

// Result boxes of grid column 1.
inline constexpr int IDC_NOTE_1_1 = 1012;
inline constexpr int IDC_NOTE_1_2D = 1013;
inline constexpr int IDC_NOTE_1_1T = 1014;
inline constexpr int IDC_NOTE_1_2 = 1015;
inline constexpr int IDC_NOTE_1_4D = 1016;
inline constexpr int IDC_NOTE_1_2T = 1017;
inline constexpr int IDC_NOTE_1_4 = 1018;
inline constexpr int IDC_NOTE_1_8D = 1019;
inline constexpr int IDC_NOTE_1_4T = 1020;

inline constexpr int IDC_STATUS = 1022;
inline constexpr int IDC_NOTE_LABEL = 1024;

// Result boxes of grid columns 2 and 3 (not one run with column 1).
inline constexpr int IDC_NOTE_1_8 = 1039;
inline constexpr int IDC_NOTE_1_16D = 1040;
inline constexpr int IDC_NOTE_1_8T = 1041;
inline constexpr int IDC_NOTE_1_16 = 1042;
inline constexpr int IDC_NOTE_1_32D = 1043;
inline constexpr int IDC_NOTE_1_16T = 1044;
inline constexpr int IDC_NOTE_1_32 = 1045;
inline constexpr int IDC_NOTE_1_64D = 1046;
inline constexpr int IDC_NOTE_1_32T = 1047;
inline constexpr int IDC_NOTE_1_64 = 1048;
inline constexpr int IDC_NOTE_1_128D = 1049;
inline constexpr int IDC_NOTE_1_64T = 1050;
inline constexpr int IDC_NOTE_1_128 = 1051;
inline constexpr int IDC_NOTE_1_256D = 1052;
inline constexpr int IDC_NOTE_1_128T = 1053;
inline constexpr int IDC_NOTE_1_256 = 1054;
inline constexpr int IDC_NOTE_1_512D = 1055;
inline constexpr int IDC_NOTE_1_256T = 1056;

inline constexpr int ID_FILE_EXIT = 32771;
inline constexpr int ID_HELP_ABOUT = 32772;
inline constexpr int ID_HELP = 57670;

// A window's help context: this plus the window's template number.
inline constexpr unsigned kHelpContextBase = 0x20000;

}  // namespace notravo
