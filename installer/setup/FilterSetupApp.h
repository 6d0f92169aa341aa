// The filter installer's application object: writes the vendor's codec and
// multiplexer files, carried as "FILTER" resources of the program, into the
// sub-folder "Fendrix" of an install folder, registers the six filters among
// them with regsvr32.exe and remembers the folder in the registry; with "/u"
// it unregisters the filters, deletes the files and forgets the folder.
// It shows nothing: InitInstance does the whole job and returns FALSE.
#pragma once

#include <afxcoll.h>
#include <afxwin.h>

class CFilterSetupApp : public CWinApp {
public:
    CFilterSetupApp();

    BOOL InitInstance() override;

    // Installs or uninstalls, as the one command-line argument asks.
    void InstallOrUninstall(const CString& argument);
    static BOOL IsUninstall(const CString& argument);

    void BuildFileList();
    static BOOL FolderHasFiles(CString folder);
    static BOOL CreateFolderChain(CString path);
    void UseModuleFolder();
    static CString ShortPath(const CString& path);
    static BOOL IsFilterFile(const CString& path);

    void InstallFilters();
    void UnregisterFilters();
    void DeleteFilters(const CString& folder);

    void SaveFilterPath();
    void ReadFilterPath();
    void DeleteFilterPath();

    const CString& InstallFolder() const { return m_strInstallFolder; }
    const CStringArray& FileNames() const { return m_fileNames; }

    static constexpr int kFileCount = 20;
    static constexpr int kFirstResource = 200;

private:
    void Install(const CString& argument);
    void Uninstall();
    CString FilterFolder() const { return m_strInstallFolder + m_strSubFolder; }

    CString m_strInstallFolder;  // with its trailing backslash once set
    CString m_strSubFolder;
    CStringArray m_fileNames;
};
