// The programs' only trace output: each line goes to the trace viewer (a
// top-level window titled "DebugHelper ") when one runs, else nowhere.
#pragma once

// printf-style; returns 1 when the viewer took the line, 0 without a viewer.
int TraceMessage(const char* format, ...);
