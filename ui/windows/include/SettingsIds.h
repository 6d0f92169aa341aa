// Resource ids of the settings sheet, the first-run wizard and their pages,
// shared by the code and the resource library's script.
#pragma once

// Sheet captions.
#define IDS_SETTINGS_CAPTION 35230
#define IDS_WIZARD_CAPTION 45271

// Page templates.
#define IDD_SCHEDULE_PAGE 132
#define IDD_VIDEO_OPTIONS_PAGE 133
#define IDD_VIDEO_STANDARD_PAGE 134
#define IDD_CHANNEL_PAGE 136
#define IDD_SHORTCUT_PAGE 137
#define IDD_SCHEDULE_ENTRY 138
#define IDD_RECORD_PAGE 140
#define IDD_REC_FORMAT_PAGE 508

// The recording storage page.
#define IDC_NOSPACE_CONTINUE 1045
#define IDC_RESERVED_SPACE 1046
#define IDC_VIDEO_FOLDER 1047
#define IDC_NOSPACE_STOP 1054
#define IDC_MAX_LENGTH 1055
#define IDC_EXCESS_STOP 1056
#define IDC_EXCESS_CONTINUE 1057
#define IDC_RECORD_DISKS 1086
#define IDC_DRIVE_LIST 1151
#define IDS_DRIVE_COLUMN 34039
#define IDS_FREE_COLUMN 34040
#define IDS_SIZE_COLUMN 34041
#define IDS_NO_DISK_CHOSEN 34048
#define IDS_VIDEO_FOLDER_REFUSED 45290

// The video standard page.
#define IDC_INPUT_SOURCE 1030
#define IDC_VIDEO_STANDARD 1061
#define IDC_AUDIO_STEREO 1217
#define IDC_AUDIO_MONO 1218
