// A save that cannot leave a truncated file behind. The caller writes the
// whole content to a temporary file in the target's folder and closes it;
// Commit then puts that file in the target's place in one step. A save that
// fails part-way (a full disk, a vanished drive) never commits: the target
// keeps its old content and the temporary file is removed.
#pragma once

#include <afx.h>

class CSafeSave {
public:
    // Makes the temporary file; GetTempName is empty when that fails (the
    // folder is missing or cannot be written).
    explicit CSafeSave(LPCTSTR lpszTarget);
    // Removes the temporary file unless it was committed.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    const CString& GetTempName() const { return m_strTemp; }
    // Replaces the target by the temporary file, which must be closed.
    BOOL Commit();

private:
    CString m_strTarget;
    CString m_strTemp;
};
