// Visibility of the C entries of the stand-in libraries (built with hidden
// visibility; only these names are exported).
#pragma once

#define ZEP_SATELLITE_API extern "C" __attribute__((visibility("default")))
