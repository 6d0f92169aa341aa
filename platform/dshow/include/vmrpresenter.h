// The mixing renderer's image presenter settings: how it presents frames
// (rendering preferences, RenderPrefs_* flags).
#pragma once

#include "strmif.h"

DEFINE_GUID(IID_IVMRImagePresenterConfig, 0x9F3A1C85, 0x8555, 0x49BA, 0x93, 0x5F, 0xBE, 0x5B, 0x5B, 0x29, 0xD1, 0x78);

// Three of these names are zero, so OR-ing them in changes nothing and an AND test can't detect
// them.
#define RenderPrefs_RestrictToInitialMonitor 0x00000000
#define RenderPrefs_ForceOffscreen 0x00000001
#define RenderPrefs_ForceOverlays 0x00000002
#define RenderPrefs_AllowOverlays 0x00000000
#define RenderPrefs_AllowOffscreen 0x00000000
#define RenderPrefs_DoNotRenderColorKeyAndBorder 0x00000008
#define RenderPrefs_Reserved 0x00000010
#define RenderPrefs_PreferAGPMemWhenMixing 0x00000020
// Covers bits 0 to 5. The named flags combine to 0x3B, so 0x04 passes the mask although it has no
// name here.
#define RenderPrefs_Mask 0x0000003F

struct IVMRImagePresenterConfig : IUnknown {
    virtual HRESULT SetRenderingPrefs(DWORD prefs) = 0;
    virtual HRESULT GetRenderingPrefs(DWORD* prefs) = 0;
};
COM_INTERFACE_IDENTITY(IVMRImagePresenterConfig, IUnknown, IID_IVMRImagePresenterConfig)
