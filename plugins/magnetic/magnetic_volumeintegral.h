#pragma once

#include "common/point_numbers.h"
#include "function/volumetric_integral_calculator.h"
#include "vosmek2d/plugin_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit
{
class DerivedFunction;
} // namespace Kit

/// The volume integrals of the magnetic field over the labels selected in the scene, computed
/// when the object is made: the fourteen integrals of the selection (those of the field's
/// analysis) and, for a steady or transient field, the force and torque on the selection from the
/// Maxwell stress over an egg shell around it.
class MagneticVolumeIntegralValue : public IntegralValue
{
public:
    MagneticVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                SolutionMode solutionType);

    /// The integrals of stored solutions over the named labels (scene label indices as decimal
    /// text): the fourteen of the selection, then the egg-shell force and torque when some label
    /// stays outside the selection (`others`). Only the ids of the field's analysis are stored.
    /// Current densities in the coordinates are evaluated at the time, on the calling thread.
    /// A force or torque that the egg shell cannot give has no value: it goes to `failures`
    /// (when given) with the reason.
    /// @throws ZarvoException for a current density that cannot be evaluated at a point
    static QMap<QString, double>
    integrals(FieldInfo* fieldInfo,
              const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
              const std::vector<std::string>& selected, const std::vector<std::string>& others,
              double time = 0.0, QMap<QString, QString>* failures = nullptr);
};

/// The fourteen volume integrals of a magnetic field, in the order of `ids`. External current
/// densities typed in the coordinates are read at each point from `pointNumbers`, so calculate
/// goes through Kit::calculateReadingPoints.
class MagneticVolumetricIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    /// The integral ids in the order of the result array.
    static const char* const ids[14];
    /// Whether the integral of index k exists for an analysis.
    static bool exists(int k, AnalysisType analysis);

    MagneticVolumetricIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);
    ~MagneticVolumetricIntegralCalculator() override;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

    /// The numbers of the field's values in the coordinates at the integrand's points.
    const Kit::PointNumbers& pointNumbers() const { return m_pointNumbers; }

private:
    FieldInfo* m_fieldInfo;
    Kit::PointNumbers m_pointNumbers;
    /// The complete real and imaginary external current densities and the flag of a variable
    /// (prescribed total) current.
    std::shared_ptr<Kit::DerivedFunction> m_currentReal;
    std::shared_ptr<Kit::DerivedFunction> m_currentImag;
    std::shared_ptr<Kit::DerivedFunction> m_currentVariable;
};

/// The force and torque on a body from the Maxwell stress, integrated with the gradient of the
/// egg-shell weight function (the last source) over the elements outside the body.
class MagneticVolumetricIntegralEggShellCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static const char* const ids[3];

    MagneticVolumetricIntegralEggShellCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);
    ~MagneticVolumetricIntegralEggShellCalculator() override;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};
