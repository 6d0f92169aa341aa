// The C runtime's file checks by path, translated like every other path
// (platform/paths.h).
#pragma once

// `mode` 0 asks whether the path exists, 2 whether it may be written, 4
// whether it may be read, 6 both. Folders may always be read and written.
// 0 when the answer is yes; -1 with errno ENOENT, EACCES or EINVAL otherwise.
int _access(const char* path, int mode);
