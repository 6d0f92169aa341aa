#include "platform/program.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_programStarted{false};

}  // namespace

void MarkProgramStarted() { g_programStarted = true; }

bool ProgramStarted() { return g_programStarted; }

}  // namespace platform
