// The viewer's channel data as the program ships it in its program folder:
// ChannelAddress.ini (channel tables and names by country) and
// ChannelPoint.ini (the frequency points a scan walks). Their plans match the
// stations on the default machine's air, so a first scan finds and names them.
#pragma once

#include <string_view>

std::string_view ShippedChannelAddress();
std::string_view ShippedChannelPoints();
// Writes both into the program folder unless they are there already (files
// edited by hand are kept). False when one cannot be written.
bool InstallChannelData();
