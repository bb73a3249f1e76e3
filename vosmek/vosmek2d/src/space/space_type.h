#pragma once

namespace Vosmek::Vosmek2D
{

/// The kind of a space, as spaces, shapesets and the space and solution files number it.
enum SpaceType {
    VOSMEK_H1_SPACE = 0,
    VOSMEK_HCURL_SPACE = 1,
    VOSMEK_HDIV_SPACE = 2,
    VOSMEK_L2_SPACE = 3,
    VOSMEK_L2_MARKERWISE_CONST_SPACE = 4,
    VOSMEK_INVALID_SPACE = -9999
};

} // namespace Vosmek::Vosmek2D
