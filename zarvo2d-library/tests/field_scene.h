#pragma once

// The scene of one field of a physics plug-in as its tests take it: the field named once in its
// scene header, the rectangle and its labels given by each test (see StripScene).

#include "strip_scene.h"

#include <utility>
#include <vector>

/// A field as a StripScene takes it: its id, the file of its plug-in and the analysis its scenes
/// have unless a test names another.
struct SceneField {
    const char* module;
    const char* plugin;
    AnalysisType analysis;
};

/// The StripScene of the field: a field's scene header names its SceneField and this class, and
/// its tests give the rectangle, its columns and their labels, and where they solve more than one
/// analysis the analysis.
template <const SceneField& Field> class FieldScene : public StripScene
{
public:
    FieldScene(double length, double height, int columns, std::vector<int> columnLabels = {})
        : FieldScene(Field.analysis, length, height, columns, std::move(columnLabels))
    {
    }
    FieldScene(AnalysisType analysis, double length, double height, int columns,
               std::vector<int> columnLabels = {})
        : StripScene(Field.module, Field.plugin, analysis, length, height, columns,
                     std::move(columnLabels))
    {
    }
};
