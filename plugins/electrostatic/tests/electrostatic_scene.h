#pragma once

// A rectangle [0, L] x [0, H] for the electrostatic field (see StripScene): the left side is
// edge 0, the bottom 1, the right side 2 and the top 3.

#include "field_scene.h"

inline constexpr SceneField electrostaticField{"electrostatic", ZARVO_ELECTROSTATIC_TEST_PLUGIN,
                                               AnalysisType_SteadyState};
using ElectrostaticScene = FieldScene<electrostaticField>;
