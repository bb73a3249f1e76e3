#pragma once

#include "function/exact_solution_scalar.h"
#include "function/uext_function.h"
#include "mesh/mesh.h"
#include "util/enums.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>

class BDF2Table;
class CoordinateValues;
class DataTable;
class FieldInfo;
class Marker;
template <typename Scalar> class MatrixFormVolZarvo;
template <typename Scalar> class WeakFormZarvo;

/// The label index of an element whose label has no material of the field.
constexpr int LABEL_OUTSIDE_FIELD = -10000;

/// What every generated form and Dirichlet-value function of a plug-in knows beside its engine
/// part: the markers whose values it evaluates, the weak form that tells it where its field's
/// functions lie (WeakFormZarvo::offsetInfo), the time-discretisation table of transient forms
/// and, for volume forms, the size of its area.
///
/// Nothing here is owned: markers belong to the scene, the table and the weak form to the block.
/// Copies share all of it. There is no virtual destructor: objects are deleted through their
/// engine base.
template <typename Scalar> class FormZarvoInterface
{
public:
    explicit FormZarvoInterface(const WeakFormZarvo<Scalar>* weakForm) : m_weakForm(weakForm) {}
    FormZarvoInterface(const FormZarvoInterface&) = default;
    FormZarvoInterface& operator=(const FormZarvoInterface&) = default;

    /// The marker of the source field (the source label's material of a coupling form).
    /// @throws Vosmek::Exceptions::Exception (check "m_markerSource") while none is set
    const Marker* markerSource() const;
    /// The marker of the form's own field: material (volume) or boundary (surface, essential).
    /// @throws Vosmek::Exceptions::Exception (check "m_markerTarget") while none is set
    const Marker* markerTarget() const;

    /// Stores the marker; null is allowed (a form of one field has no source).
    virtual void setMarkerSource(const Marker* marker) { m_markerSource = marker; }
    /// Stores the marker. Generated surface forms and Dirichlet functions override it to keep
    /// raw pointers to the values they read; they call this first.
    /// @throws Vosmek::Exceptions::Exception (check "marker != nullptr") for a null marker
    virtual void setMarkerTarget(const Marker* marker);

    /// Total area of the target label's elements in the field's initial mesh (volume forms).
    double markerVolume() const { return m_markerVolume; }
    void setMarkerVolume(double volume) { m_markerVolume = volume; }

    /// Keeps the address of the weak form's table pointer, so that the form sees the table the
    /// weak form holds when it is evaluated.
    void setTimeDiscretisationTable(BDF2Table** table) { m_table = table; }
    BDF2Table** timeDiscretisationTable() const { return m_table; }
    const WeakFormZarvo<Scalar>* weakForm() const { return m_weakForm; }

    /// How a linear (vector) form reads the previous time levels of a transient field.
    enum class PreviousLevels {
        /// Not at all: its value stays while its values and the time-step coefficients stay.
        None,
        /// Only as the time scheme's history, and linearly: its value is the product of the
        /// matrix of previousLevelsMatrixForm with the coefficients of the history.
        Linear,
        /// In a way the form does not tell (every form that says nothing).
        Unknown
    };
    virtual PreviousLevels previousLevels() const { return PreviousLevels::Unknown; }
    /// For a form that reads the previous levels linearly: a new bilinear form on the same
    /// area and markers, of row i and column j (the component whose history the form reads),
    /// whose integrand is the form's with the history replaced by the trial function; its
    /// offsets come from the given weak form. Null for every other form.
    virtual MatrixFormVolZarvo<Scalar>*
    previousLevelsMatrixForm(const WeakFormZarvo<Scalar>* weakForm) const
    {
        (void)weakForm;
        return nullptr;
    }

protected:
    const Marker* m_markerSource = nullptr;
    const Marker* m_markerTarget = nullptr;
    BDF2Table** m_table = nullptr;
    const WeakFormZarvo<Scalar>* m_weakForm;
    double m_markerVolume = 0.0;
};

/// @name Bases of the generated forms
/// Equation row i and solution column j count from 0 within the block: a generated form passes
/// the module file's 1-based indices (already shifted by the field's offset) minus one. The
/// generated classes give value, ord and clone.
/// @{
template <typename Scalar>
class MatrixFormVolZarvo : public Vosmek::Vosmek2D::MatrixFormVol<Scalar>,
                           public FormZarvoInterface<Scalar>
{
public:
    MatrixFormVolZarvo(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : Vosmek::Vosmek2D::MatrixFormVol<Scalar>(i, j), FormZarvoInterface<Scalar>(weakForm)
    {
    }
};

template <typename Scalar>
class VectorFormVolZarvo : public Vosmek::Vosmek2D::VectorFormVol<Scalar>,
                           public FormZarvoInterface<Scalar>
{
public:
    VectorFormVolZarvo(unsigned int i, const WeakFormZarvo<Scalar>* weakForm)
        : Vosmek::Vosmek2D::VectorFormVol<Scalar>(i), FormZarvoInterface<Scalar>(weakForm)
    {
    }
};

template <typename Scalar>
class MatrixFormSurfZarvo : public Vosmek::Vosmek2D::MatrixFormSurf<Scalar>,
                            public FormZarvoInterface<Scalar>
{
public:
    MatrixFormSurfZarvo(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : Vosmek::Vosmek2D::MatrixFormSurf<Scalar>(i, j), FormZarvoInterface<Scalar>(weakForm)
    {
    }
};

template <typename Scalar>
class VectorFormSurfZarvo : public Vosmek::Vosmek2D::VectorFormSurf<Scalar>,
                            public FormZarvoInterface<Scalar>
{
public:
    VectorFormSurfZarvo(unsigned int i, const WeakFormZarvo<Scalar>* weakForm)
        : Vosmek::Vosmek2D::VectorFormSurf<Scalar>(i), FormZarvoInterface<Scalar>(weakForm)
    {
    }
};
/// @}

/// Base of the generated Dirichlet-value functions: a formula on the field's mesh that reads the
/// values of its boundary (set through setMarkerTarget). It belongs to no weak form.
template <typename Scalar>
class ExactSolutionScalarZarvo : public Vosmek::Vosmek2D::ExactSolutionScalar<Scalar>,
                                 public FormZarvoInterface<Scalar>
{
public:
    explicit ExactSolutionScalarZarvo(Vosmek::Vosmek2D::MeshSharedPtr mesh)
        : Vosmek::Vosmek2D::ExactSolutionScalar<Scalar>(mesh), FormZarvoInterface<Scalar>(nullptr)
    {
    }
};

/// Base of the generated coefficient functions: a material quantity of a field (or its
/// derivative) at the integration points, read from the field's value tables through the label
/// of the element. Neither pointer is owned.
class ZarvoExtFunction : public Vosmek::Vosmek2D::UExtFunction<double>
{
public:
    ZarvoExtFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : m_fieldInfo(fieldInfo), m_weakForm(weakForm)
    {
    }

    /// Leaves the result untouched: the generated forms give the order of their coefficients.
    void ord(Vosmek::Vosmek2D::Func<Vosmek::Ord>**, Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
             Vosmek::Vosmek2D::Func<Vosmek::Ord>*) const override
    {
    }
    /// Builds what the function needs before assembly; nothing here.
    virtual void init() {}
    /// The numbers of the values in the coordinates that the function reads at the points of
    /// an assembly, which the thread that solves evaluates beforehand; null (here) for a
    /// function without such values.
    virtual CoordinateValues* coordinateValues() { return nullptr; }

    const FieldInfo* fieldInfo() const { return m_fieldInfo; }

protected:
    const FieldInfo* m_fieldInfo;
    const WeakFormZarvo<double>* m_weakForm;
};

/// The placeholder of a slot whose quantity or function the analysis does not use, or whose
/// derivative is not needed: the slots keep their indices in every analysis.
class ZarvoEmptyExtFunction : public ZarvoExtFunction
{
public:
    ZarvoEmptyExtFunction() : ZarvoExtFunction(nullptr, nullptr) {}

    /// A marker value in the first result only; nobody should read it.
    void value(int n, Vosmek::Vosmek2D::Func<double>** ext, Vosmek::Vosmek2D::Func<double>** u_ext,
               Vosmek::Vosmek2D::Func<double>* result,
               Vosmek::Vosmek2D::Geom<double>* geometry) const override;
};

/// The per-material record of a special function: a table of values over the interval of the
/// independent variable with the values used below and above it, or one constant.
class ZarvoSpecialExtFunctionOneMaterial
{
public:
    ZarvoSpecialExtFunctionOneMaterial() = default;
    ZarvoSpecialExtFunctionOneMaterial(QSharedPointer<DataTable> table, double constant,
                                       double extrapolationLow, double extrapolationHigh)
        : m_table(table), m_constant(constant), m_extrapolationLow(extrapolationLow),
          m_extrapolationHigh(extrapolationHigh), m_isValid(true)
    {
    }

    QSharedPointer<DataTable> m_table;
    double m_constant = -123456.0;
    double m_extrapolationLow = -123456.0;
    double m_extrapolationHigh = -123456.0;
    bool m_isValid = false;
};

/// Base of the generated special functions: a value computed per material from the field's
/// material values and one independent variable. With a table count (`interpolation_count`)
/// the exact formula is sampled once per material in init() and looked up afterwards; a constant
/// function always keeps one value per material.
class ZarvoSpecialExtFunction : public ZarvoExtFunction
{
public:
    /// @throws Vosmek::Exceptions::ValueException for a function_1d table of one point, whose
    ///         interval has no step ("interpolation_count" must be 0 or at least 2)
    ZarvoSpecialExtFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm,
                            SpecialFunctionType type, int count);

    /// Tabulates every label of the field's materials (nothing without a table): the label's
    /// element marker in the field's initial mesh gets its record. The generated constructor
    /// calls it last, after setting the bounds, the variant and its value tables.
    /// @throws Vosmek::Exceptions::Exception (checks "marker.valid",
    ///         "!m_data.contains(vosmekMarker)")
    void init() override;

    /// The exact value for the material of the element marker at x.
    virtual double calculateValue(int vosmekMarker, double x) const = 0;

    /// The table's value when tabulated, else the exact one.
    double getValue(int vosmekMarker, double x) const
    {
        return m_useTable ? valueFromTable(vosmekMarker, x) : calculateValue(vosmekMarker, x);
    }
    /// Whether a table count is configured.
    bool useInterpolation() const { return m_count > 0; }

protected:
    /// @throws Vosmek::Exceptions::Exception (check "data.m_isValid") for a marker that init()
    ///         did not tabulate
    double valueFromTable(int vosmekMarker, double x) const;
    void createOneTable(int vosmekMarker);

    SpecialFunctionType m_type;
    double m_boundLow = 0.0;
    double m_boundHigh = 0.0;
    int m_count;
    QString m_selectedVariant;
    QMap<int, ZarvoSpecialExtFunctionOneMaterial> m_data;
    bool m_useTable;
};

extern template class FormZarvoInterface<double>;
