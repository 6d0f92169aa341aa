// A save that cannot leave a truncated file behind. The caller writes the
// whole content to a temporary file in the target's folder and closes it, or
// hands the open file to Commit; Commit puts that file on the disk and then
// in the target's place in one step. A save that fails part-way (a full
// disk, a vanished drive) never commits: the target keeps its old content and
// the temporary file is removed.
//
// Each target has one temporary name, the target's with ".sav" added, so a
// save cut short by the process dying leaves at most that one file, which
// the next save of the target replaces.
#pragma once

#include <afx.h>

class CSafeSave {
public:
    // Removes a temporary file an earlier save left; GetTempName is empty
    // when the target's folder cannot be named or the name would be too long.
    explicit CSafeSave(LPCTSTR lpszTarget);
    // Removes the temporary file unless it was committed.
    ~CSafeSave();
    CSafeSave(const CSafeSave&) = delete;
    CSafeSave& operator=(const CSafeSave&) = delete;

    const CString& GetTempName() const { return m_strTemp; }
    // Flushes the temporary file (which must be closed) to the disk, replaces
    // the target by it and flushes the folder, as the registry does.
    BOOL Commit();
    // The same for a text file still open on the temporary name: the text it
    // buffers is written out and forced to the disk before it is closed, which
    // spares opening it again. The file is closed even when the commit fails.
    BOOL Commit(CStdioFile& file);

private:
    BOOL ReplaceTarget();

    CString m_strTarget;
    CString m_strTemp;
};
