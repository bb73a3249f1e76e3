#pragma once

// A rectangle [0, L] x [0, H] for the RF TE field (see StripScene): the left side is edge 0, the
// bottom 1, the right side 2 and the top 3.

#include "field_scene.h"
#include "wave_names.h"

inline constexpr SceneField rf_teField{"rf_te", ZARVO_RF_TE_TEST_PLUGIN, AnalysisType_Harmonic};
using Rf_teScene = FieldScene<rf_teField>;

/// The wave's names in the checks both waves share.
inline const TransverseWave teWave{"rf_te",          "TE",          "magnetic_field", "magnetic",
                                   "electric_field", "permeability"};
