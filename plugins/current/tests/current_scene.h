#pragma once

// A rectangle [0, L] x [0, H] for the current field (see StripScene): the left side is
// edge 0, the bottom 1, the right side 2 and the top 3.

#include "strip_scene.h"

#include <utility>

class CurrentScene : public StripScene
{
public:
    CurrentScene(double length, double height, int columns, std::vector<int> columnLabels = {})
        : StripScene("current", ZARVO_CURRENT_TEST_PLUGIN, AnalysisType_SteadyState, length, height,
                     columns, std::move(columnLabels))
    {
    }
};
