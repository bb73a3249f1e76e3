/*
 * Gives the engine's error calculator its heat norm forms. The constructor searches a static table
 * for the row that matches the problem's coordinate type, the field's linearity and analysis, and
 * the requested id, then has that row create one form per solution component. The engine later
 * calls value() on those forms; the named classes add no arithmetic, so all of them run the code
 * of the one template ErrorNormForm.
 */
#include "heat/heat_errorcalculator.h"

#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::NormFormVol;

namespace Heat
{

// Weighted sum over the n points; n = 0 gives 0. For one point with weight 0.5, u = v = 2, dx = 1
// and dy = 0 in both, l2 gives 0.5 * 4 = 2 and h1 gives 0.5 * (4 + 1) = 2.5.
template <Norm N>
double ErrorNormForm<N>::value(int n, double* wt, Func<double>* u, Func<double>* v,
                               Geom<double>*) const
{
    double sum = 0.0;
    for (int i = 0; i < n; i++) {
        double product = u->val[i] * v->val[i];
        if constexpr (N == Norm::h1)
            product += u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i];
        sum += wt[i] * product;
    }
    return sum;
}

// The body of value() is in this source file alone, so other units link against these two
// instantiations; a further Norm needs its own line here.
template class ErrorNormForm<Norm::l2>;
template class ErrorNormForm<Norm::h1>;

} // namespace Heat

namespace
{

struct NormRow {
    CoordinateType coordinate;
    LinearityType linearity;
    AnalysisType analysis;
    const char* id;
    // Returns a new form that the caller must own.
    NormFormVol<double>* (*create)(int);
};

// The lambda captures nothing, which lets it convert to the plain function pointer in NormRow.
// Passing i twice pairs each component with itself. #N makes the id from the same token that ends
// the class name, so the two cannot drift apart.
#define HEAT_NORM_ROW(C, L, A, N)                                                                            \
    {CoordinateType_##C, LinearityType_##L, AnalysisType_##A, #N,                                            \
     [](int i) -> NormFormVol<double>* {                                                                     \
         return new HeatErrorCalculatorNorm_CoordinateType_##C##_LinearityType_##L##_AnalysisType_##A##_##N< \
             double>(i, i);                                                                                  \
     }},
#define HEAT_NORM_ROWS_OF(C, L)                                                                    \
    HEAT_NORM_ROW(C, L, SteadyState, l2)                                                           \
    HEAT_NORM_ROW(C, L, SteadyState, h1)                                                           \
    HEAT_NORM_ROW(C, L, Transient, l2)                                                             \
    HEAT_NORM_ROW(C, L, Transient, h1)

const NormRow normRows[] = {
    HEAT_NORM_ROWS_OF(Planar, Linear) HEAT_NORM_ROWS_OF(Planar, Picard)
        HEAT_NORM_ROWS_OF(Planar, Newton) HEAT_NORM_ROWS_OF(Axisymmetric, Linear)
            HEAT_NORM_ROWS_OF(Axisymmetric, Picard) HEAT_NORM_ROWS_OF(Axisymmetric, Newton)};

} // namespace

template <typename Scalar>
HeatErrorCalculator<Scalar>::HeatErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                                                 Vosmek::Vosmek2D::ErrorCalculationMode errorType)
    : Vosmek::Vosmek2D::ErrorCalculator<Scalar>(errorType), calculatorId(calculatorId),
      fieldInfo(fieldInfo)
{
    const CoordinateType coordinate = Zarvo2D::problem()->config()->coordinateType();
    const std::string id = calculatorId.toStdString();
    for (const NormRow& row : normRows) {
        if (row.coordinate != coordinate || row.linearity != fieldInfo->linearityType() ||
            row.analysis != fieldInfo->analysisType() || id != row.id)
            continue;
        // m_forms owns the forms and the engine gets the bare pointer. When the vector grows, only
        // the unique_ptrs move, so the addresses already registered stay valid.
        for (int i = 0; i < fieldInfo->numberOfSolutions(); i++) {
            m_forms.emplace_back(row.create(i));
            this->add_error_form(m_forms.back().get());
        }
        // No two rows share all four keys, so no later row could match.
        break;
    }
}

template <typename Scalar> HeatErrorCalculator<Scalar>::~HeatErrorCalculator() = default;

template class HeatErrorCalculator<double>;
