/*
 * Keeps the pointer through which the settings pages reach the control, null until set.
 */
#include "SettingsControl.h"

namespace {

ISettingsControl* g_pSettingsControl = nullptr;

}  // namespace

void SetSettingsControl(ISettingsControl* pControl) { g_pSettingsControl = pControl; }
ISettingsControl* GetSettingsControl() { return g_pSettingsControl; }
