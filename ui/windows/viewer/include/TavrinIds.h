// The ids the viewer's windows share with its resource library HalvioRsc.dll
// (templates, items, strings, bitmaps), its command ids, its timers and the
// private messages between its windows and other programs.
#pragma once

#include <windows.h>

// Ids that the resource library's own header names too (its notices, menus
// and the sibling programs' texts).
#include "resource.h"

// ---- templates, icon, bitmaps ----
#define IDD_CONTROL_WINDOW 102
#define IDD_VIDEO_WINDOW 129
#define IDI_TAVRIN 128
// The video window's frame: caption pieces, borders, caption buttons
// (normal, hover, pressed).
#define IDB_CAPTION_MIDDLE 201
#define IDB_CAPTION_RIGHT 202
#define IDB_CAPTION_LEFT 203
#define IDB_CLOSE_PRESSED 204
#define IDB_CLOSE_HOVER 205
#define IDB_CLOSE_NORMAL 206
#define IDB_MAX_PRESSED 208
#define IDB_MAX_HOVER 209
#define IDB_MAX_NORMAL 210
#define IDB_MIN_PRESSED 212
#define IDB_MIN_HOVER 213
#define IDB_MIN_NORMAL 214
#define IDB_BORDER_RIGHT 217
#define IDB_BORDER_LEFT 218
#define IDB_BORDER_BOTTOM 219

// ---- strings ----
#define IDS_SCANNING 33879
#define IDS_VOLUME_LEVEL 33882
#define IDS_SNAPSHOT_TAKEN 33968
#define IDS_SNAPSHOT_FAILED 33969
#define IDS_EMPTY_CHANNEL_LIST 34023
#define IDS_SKIN_MISSING 34045
#define IDS_HELP_MISSING 35244
#define IDS_VIDEO_TITLE 57001

// ---- items of the control window (template 102) ----
#define IDC_VOLUME 1081
#define IDC_CHANNEL_CAPTION 1082
#define IDC_PRESET_NAME 1083
#define IDC_DESKTOP_BUTTON 1116
#define IDC_CLOCK 1119
#define IDC_TIMESHIFT_POSITION 1205

// ---- commands (items, menus, shortcuts, toolbar) ----
#define ID_CHANNEL_NEXT 1000
#define ID_CHANNEL_PREV 1001
#define ID_SNAPSHOT 1002
#define ID_RECORD 1003
#define ID_PREVIEW_WALL 1004
#define ID_CHANNEL_SCAN 1005
#define ID_SETTINGS 1006
#define ID_NEXT_INPUT 1007
#define ID_CHANNEL_RECALL 1008
#define ID_FAVORITES_ONLY 1016
#define ID_MUTE 1084
#define ID_VIDEO_PLAYER 1099
#define ID_IMAGE_BROWSER 1100
#define ID_SHOW_HIDE 1101
#define ID_HELP 1102
#define ID_ABOUT 1103
#define ID_POPUP_MENU 1104
#define ID_EXIT 1105
#define ID_ADJUST_PANEL 1117
#define ID_PAUSE 1163
#define ID_OPTIONS 1164
#define ID_OSD_MENU 1166
#define ID_NEXT_SKIN 1202
#define ID_RECORD_FORMAT_FIRST 32784
#define ID_RECORD_FORMAT_LAST 32791
#define ID_TOPMOST 32894
#define ID_FULL_SCREEN 32895
#define ID_SIZE_320 32896
#define ID_SIZE_640 32897
#define ID_ASPECT_FREE 32898
#define ID_ASPECT_4_3 32899
#define ID_ASPECT_16_9 32900
#define ID_MUTE_MENU 32902
#define ID_VOLUME_UP 32903
#define ID_VOLUME_DOWN 32904
#define ID_CHANNEL_MENU_FIRST 32816
#define ID_CHANNEL_MENU_LAST 33316
#define ID_PRESET_MENU_FIRST 33317
#define ID_PRESET_MENU_LAST 33417
#define ID_VIDEO_STILL 34157
#define ID_DESKTOP_VIDEO 34158
#define ID_TF_START 44150
#define ID_TF_PAUSE 44151
#define ID_TF_STOP 44152

// ---- menus ----

// ---- timers ----
// The video window's.
#define TIMER_CURSOR 1
#define TIMER_DESKTOP_MINIMISE 2
// The control window's.
#define TIMER_UNMUTE 1
#define TIMER_RECORD_BUTTON 6
#define TIMER_CLOCK 2
#define TIMER_POWER_OFF 3
#define TIMER_BLINK 4
#define TIMER_DIGITS 5
#define TIMER_PICTURE 7
#define TIMER_SCHEDULE 8
#define TIMER_RECORD_LENGTH 9
#define TIMER_TF_BLINK 10
#define TIMER_TF_POSITION 555

// ---- messages ----
// Sent by the viewer to close the companion before it opens the box.
#define WM_CLOSE_TRAY 0x069A
// From outside programs: show the control window alone.
#define WM_SHOW_CONTROL 0x0D57
