#pragma once

// A rectangle [0, L] x [0, H] for the heat field (see StripScene): the left side is edge 0, the
// bottom 1, the right side 2 and the top 3. Each test names the analysis.

#include "field_scene.h"

inline constexpr SceneField heatField{"heat", ZARVO_HEAT_TEST_PLUGIN, AnalysisType_SteadyState};
using HeatScene = FieldScene<heatField>;
