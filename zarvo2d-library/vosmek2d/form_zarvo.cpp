/*
 * Guards the marker pointers of weak forms and tabulates material functions for the engine. After
 * construction, init() stores one entry in m_data for each label with a material, keyed by the
 * engine's internal marker, and valueFromTable() reads it. The interval bounds must be set before
 * init(), because the sampling uses them.
 */
#include "vosmek2d/form_zarvo.h"

#include "common/exceptions.h"
#include "datatable.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "weakform/func.h"

template <typename Scalar> const Marker* FormZarvoInterface<Scalar>::markerSource() const
{
    VOSMEK_ASSERT(m_markerSource);
    return m_markerSource;
}

template <typename Scalar> const Marker* FormZarvoInterface<Scalar>::markerTarget() const
{
    VOSMEK_ASSERT(m_markerTarget);
    return m_markerTarget;
}

template <typename Scalar> void FormZarvoInterface<Scalar>::setMarkerTarget(const Marker* marker)
{
    VOSMEK_ASSERT(marker != nullptr);
    // Only the pointer is kept, so the marker must outlive its use here.
    m_markerTarget = marker;
}

// The template members are defined in this source file, so another scalar type needs its own
// instantiation line.
template class FormZarvoInterface<double>;

void ZarvoEmptyExtFunction::value(int, Vosmek::Vosmek2D::Func<double>**,
                                  Vosmek::Vosmek2D::Func<double>**,
                                  Vosmek::Vosmek2D::Func<double>* result,
                                  Vosmek::Vosmek2D::Geom<double>*) const
{
    result->val[0] = 123456.0;
}

// A Function1D with count 0 or less goes without tables, 1 throws, and from 2 on the interval can
// be divided. A constant ignores the count.
ZarvoSpecialExtFunction::ZarvoSpecialExtFunction(const FieldInfo* fieldInfo,
                                                 const WeakFormZarvo<double>* weakForm,
                                                 SpecialFunctionType type, int count)
    : ZarvoExtFunction(fieldInfo, weakForm), m_type(type), m_count(count),
      m_useTable(!(type == SpecialFunctionType_Function1D && count <= 0))
{
    // A table of one point would divide its interval by zero.
    if (type == SpecialFunctionType_Function1D && count == 1)
        throw Vosmek::Exceptions::ValueException("interpolation_count", count, 2);
}

void ZarvoSpecialExtFunction::init()
{
    if (!m_useTable)
        return;

    const Problem* problem = Zarvo2D::problem();
    const QList<Marker*> materials = problem->labelMaterials(m_fieldInfo);
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = m_fieldInfo->initialMesh();
    for (int label = 0; label < materials.count(); label++) {
        const Marker* material = materials[label];
        if (!material || material->isNone())
            continue;
        VOSMEK_ASSERT(mesh);
        // The mesh knows a label by its index written as text; the tables need the engine's
        // internal number instead.
        const auto marker = mesh->get_element_markers_conversion().get_internal_marker(
            QString::number(label).toStdString());
        VOSMEK_ASSERT(marker.valid);
        const int vosmekMarker = marker.marker;
        // Each marker is filled once, so running init() again over a filled m_data would fail
        // here.
        VOSMEK_ASSERT(!m_data.contains(vosmekMarker));
        createOneTable(vosmekMarker);
    }
}

void ZarvoSpecialExtFunction::createOneTable(int vosmekMarker)
{
    double constant = -123456.0;
    double extrapolationLow = -123456.0;
    double extrapolationHigh = -123456.0;
    Vosmek::vector<double> points;
    Vosmek::vector<double> values;

    if (m_type == SpecialFunctionType_Function1D) {
        // Both ends are sampled: bounds 0 and 2 with 5 points give step 0.5 and the points 0, 0.5,
        // 1, 1.5 and 2.
        const double step = (m_boundHigh - m_boundLow) / (m_count - 1);
        for (int k = 0; k < m_count; k++) {
            const double x = m_boundLow + k * step;
            points.push_back(x);
            values.push_back(calculateValue(vosmekMarker, x));
        }
        // One sample a unit outside each bound stands for everything beyond it, here at -1 and 3.
        extrapolationLow = calculateValue(vosmekMarker, m_boundLow - 1.0);
        extrapolationHigh = calculateValue(vosmekMarker, m_boundHigh + 1.0);
    } else {
        constant = calculateValue(vosmekMarker, 0.0);
    }

    m_data[vosmekMarker] =
        ZarvoSpecialExtFunctionOneMaterial(QSharedPointer<DataTable>::create(points, values),
                                           constant, extrapolationLow, extrapolationHigh);
}

double ZarvoSpecialExtFunction::valueFromTable(int vosmekMarker, double x) const
{
    // For an unknown marker value() returns a default entry without inserting one, hence the
    // validity check before use.
    const ZarvoSpecialExtFunctionOneMaterial data = m_data.value(vosmekMarker);
    VOSMEK_ASSERT(data.m_isValid);

    if (m_type == SpecialFunctionType_Constant)
        return data.m_constant;
    // The bounds themselves belong to the table: with 0 and 2, x = 2 is interpolated and x = 2.5
    // gets the sample from 3.
    if (x < m_boundLow)
        return data.m_extrapolationLow;
    if (x > m_boundHigh)
        return data.m_extrapolationHigh;
    return data.m_table->value(x);
}
