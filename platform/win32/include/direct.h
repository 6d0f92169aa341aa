// The C runtime's folder calls, translated like every other path
// (platform/paths.h); the current directory is the process's Windows one.
#pragma once

#include <cstddef>

// 0 on success; -1 with errno (EEXIST, ENOENT, ENOTEMPTY, EACCES) otherwise.
int _mkdir(const char* path);
int _rmdir(const char* path);
int _chdir(const char* path);
// With a null buffer one of at least `maxLength` bytes is allocated with
// malloc. Null with errno ERANGE when `buffer` is too small.
char* _getcwd(char* buffer, int maxLength);
