// Resource ids of NimbrelRsc.dll, the companion's resource library; its
// script includes this file, so the two cannot drift apart.
#pragma once

#define IDD_TRAY_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_REMOTETRAY_DIALOG 102
#define IDS_TRAY_TIP 105
#define IDS_LAUNCH_FAILED 107
#define IDS_BOX_MISSING_TIP 108
#define IDR_MAINFRAME 128
#define IDR_TRAY_MENU 130

#define IDC_LINK_HOME 1000
#define IDC_LINK_MAIL 1001
#define IDC_TOGGLE_ICON 1002
#define IDC_TOGGLE_WINDOW 1003

#define ID_TRAY_ABOUT 32771
#define ID_TRAY_RUN 32772
#define ID_TRAY_EXIT 32773

// The About item of the system menu; system commands keep their low four
// bits for the system.
#define IDM_ABOUTBOX 0x0010
