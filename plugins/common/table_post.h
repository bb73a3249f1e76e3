#pragma once

#include "common/class_table.h"
#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"

/// The post-processing of a field written as the kit's pieces: a plug-in's post-processing file
/// then holds only its formulas (the local variables and the integrands of its integrals) and
/// names them here.
namespace Kit
{

/// One view variable and component of the field's variables as a mesh function (0 where it has
/// none); its clones are of this class.
template <class Physics>
class TableViewFilter final : public VariablesViewFilter<Physics, TableViewFilter<Physics>>
{
public:
    using VariablesViewFilter<Physics, TableViewFilter<Physics>>::VariablesViewFilter;
};

/// The error calculator of the norm forms of the class table that `table` returns: "l2", "h1" or
/// whatever ids its rows give, for the field's components.
template <const ClassTable& (*table)()>
class ClassTableErrorCalculator : public TableErrorCalculator<double>
{
public:
    ClassTableErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                              Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : TableErrorCalculator<double>(fieldInfo, calculatorId, errorType, table().norms)
    {
    }
};

/// The post-processing objects of FieldPlugin for a field whose error norms are those of its
/// class table and whose view filter, point values and integrals are the classes given.
template <const ClassTable& (*table)(), class ViewFilterClass, class LocalValueClass,
          class VolumeIntegralValue, class SurfaceIntegralValue>
struct FieldPost {
    using ErrorCalculator = ClassTableErrorCalculator<table>;
    using ViewFilter = ViewFilterClass;
    using LocalValue = LocalValueClass;
    using SurfaceIntegral = SurfaceIntegralValue;
    using VolumeIntegral = VolumeIntegralValue;
};

/// The post-processing objects of FieldPlugin for a field whose point values and view filter are
/// those of its variables (Physics, local_variables.h), whose error norms are those of its class
/// table and whose integrals are the values given (SelectedLabelsIntegral and
/// SelectedEdgesIntegral of its calculators, or classes deriving from them). The plug-in's Post
/// derives from it (or from FieldPost) and adds the translation context of its messages
/// (`context`).
template <class Physics, const ClassTable& (*table)(), class VolumeIntegralValue,
          class SurfaceIntegralValue>
struct TablePost : FieldPost<table, TableViewFilter<Physics>, VariablesLocalValue<Physics>,
                             VolumeIntegralValue, SurfaceIntegralValue> {
};

/// The TablePost of a field whose integrals are those of its volume and edge calculators
/// (SelectedLabelsIntegral, SelectedEdgesIntegral), in the translation context of its variables:
/// the plug-in's Post is then this class, and its post-processing file holds only its variables
/// and its two calculators.
template <class Physics, const ClassTable& (*table)(), class VolumeCalculator,
          class SurfaceCalculator>
struct CalculatorPost : TablePost<Physics, table, SelectedLabelsIntegral<VolumeCalculator>,
                                  SelectedEdgesIntegral<SurfaceCalculator>> {
    static constexpr const char* const& context = Physics::context;
};

} // namespace Kit
