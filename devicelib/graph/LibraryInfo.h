// The device library's version text and the model name of each tuner type id
// a capture card can report.
#pragma once

#include <string>
#include <vector>

struct TunerModelRow {
    int id;
    std::string name;
};

extern std::string g_libraryVersion;
// In the order the rows were added, which is not the order of the ids.
extern std::vector<TunerModelRow> g_tunerModels;

std::string GetLibraryVersion();
// Fills g_tunerModels on first use; later calls leave it as it is.
void BuildTunerModelTable();
const std::vector<TunerModelRow>& GetTunerModelTable();
