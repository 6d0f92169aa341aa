// The ids of the controls of the shell's browse-for-folder dialog, as tests
// reach them.
#pragma once

namespace testing_support::browse_dialog {

constexpr int kTree = 14145;
constexpr int kPrompt = 14146;
constexpr int kStatus = 14147;
constexpr int kEdit = 14148;
constexpr int kNewFolder = 14150;

}  // namespace testing_support::browse_dialog
