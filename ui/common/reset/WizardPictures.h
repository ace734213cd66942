// The factory-reset wizard's step drawings, as SVG texts compiled into the
// program.
#pragma once

#include <string_view>

// A plug drawn out of its socket (35 x 183): unplug every device.
std::string_view getUnplugPictureSvg();

// A plug going into its socket (73 x 17): connect one device.
std::string_view getConnectPictureSvg();
