// What both programs of the suite share of their start and end: the
// switches of a command line, and switching the computer off.
#pragma once

#include <afx.h>

// The words of a command line: separated by blanks, quotes keeping blanks in.
void SplitArguments(LPCTSTR lpszCommandLine, CStringArray& words);
// Whether a word of the command line is the switch `lpszName`: any case,
// after at most one leading '-' or '/'.
BOOL HasSwitch(LPCTSTR lpszCommandLine, LPCTSTR lpszName);
// Enables the shut-down privilege and asks the system to power off; the
// results are not looked at.
void PowerOffComputer();
