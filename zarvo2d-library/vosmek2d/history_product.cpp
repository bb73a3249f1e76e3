/*
 * Builds right-hand sides from remembered solution coefficients instead of a full assembly. A
 * solve calls prepare first and assemble next; remember stores its result for the steps after it.
 * Inside assemble, history combines the stored levels into y, takeHistoryMatrix supplies H, and
 * the kept vector adds the rest. Stamps of the spaces tie the levels and H to the spaces they were
 * made on, so a change shows up as a mismatch. startMatrix can make H ahead of time on a second
 * thread, and m_startedForms must outlive that task.
 */
#include "vosmek2d/history_product.h"

#include "common/algebra/csr_matrix.h"
#include "common/algebra/vector.h"
#include "common/api.h"
#include "discrete_problem/discrete_problem.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QCoreApplication>
#include <algorithm>

namespace
{

// The texts of this file, in the translation context "HistoryProduct".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(HistoryProduct)
};

/// The previous levels a BDF formula reads: its order (at most three).
constexpr int keptLevels = 3;

bool changesInTime(const QList<Marker*>& markers)
{
    for (const Marker* marker : markers) {
        if (marker->isNone())
            continue;
        // The const local matters: iterating a non-const Qt container that shares its data would
        // detach it, copying the whole table.
        const auto values = marker->values();
        for (const QSharedPointer<Value>& value : values)
            if (value->isTimeDependent())
                return true;
    }
    return false;
}

/// Whether some coefficient function reads numbers of values in the coordinates, which the
/// thread that solves evaluates for the assemblies of the block's own weak form only.
bool readsCoordinateValues(const WeakFormZarvo<double>& weakForm)
{
    // Two places are checked: the weak form itself and its coefficient functions. Functions of
    // other types fail the cast and are passed over.
    if (weakForm.coordinateValues().isNeeded())
        return true;
    for (const auto& function : weakForm.get_u_ext_fn())
        if (auto* zarvo = dynamic_cast<ZarvoExtFunction*>(function.get()))
            if (zarvo->coordinateValues() != nullptr)
                return true;
    return false;
}

} // namespace

// Applicability is decided once, here, so the block's settings and markers must be in place before
// the object is made.
HistoryProduct::HistoryProduct(Block* block, bool movesLevels, const QString& logModule)
    : m_block(block), m_applies(!movesLevels && applies(block)), m_logModule(logModule)
{
}

HistoryProduct::~HistoryProduct()
{
    finishMatrix();
}

bool HistoryProduct::applies(const Block* block)
{
    // Only settings and markers are tested here; how the forms read the previous levels is
    // examined in historyForms when H is made.
    if (!block->isTransient() || block->linearityType() != LinearityType_Linear ||
        block->adaptivityType() != AdaptivityType_None ||
        !block->sourceFieldInfosCoupling().isEmpty())
        return false;
    const Problem* problem = Zarvo2D::problem();
    for (const FieldInfo* fieldInfo : block->fieldInfos())
        if (changesInTime(problem->materialMarkers(fieldInfo)) ||
            changesInTime(problem->boundaryMarkers(fieldInfo)))
            return false;
    return true;
}

void HistoryProduct::prepare(bool matrixKept, int latestLevel)
{
    m_matrixKept = m_applies && matrixKept;
    m_latestLevel = latestLevel;
    if (!m_matrixKept)
        forget();
}

void HistoryProduct::remember(int timeStep, const Spaces& spaces, const double* coefficients)
{
    if (!m_applies)
        return;
    // Solving a time step again replaces its entry instead of adding a second one.
    Level& level = m_levels[timeStep];
    level.stamp = stamp(spaces);
    const int size = Vosmek::Vosmek2D::Space<double>::get_num_dofs(spaces);
    level.coefficients.assign(coefficients, coefficients + size);
    // The map is ordered by time step, so begin() is the oldest. With steps 4, 5 and 6 stored,
    // adding 7 drops 4.
    while (m_levels.size() > static_cast<std::size_t>(keptLevels))
        m_levels.erase(m_levels.begin());
}

void HistoryProduct::forget()
{
    // The remembered levels stay, as does an H still being made by startMatrix; a later solve with
    // a kept matrix can use both.
    m_matrix.reset();
    m_matrixStamp.clear();
    forgetKeptVector();
}

void HistoryProduct::forgetKeptVector()
{
    m_keptFactors.clear();
    m_kept.clear();
}

std::vector<double> HistoryProduct::timeSchemeFactors() const
{
    // The factors of the previous levels sum to the coefficient of the new level (a formula
    // differentiates a constant to 0), so that the Dirichlet part of the history, the same lift
    // at every level, is that coefficient times the lift's product whatever the steps.
    const BDF2Table* table = m_block->weakForm()->bdf2Table();
    return {static_cast<double>(table->order()), table->matrixFormCoefficient()};
}

std::vector<long long> HistoryProduct::stamp(const Spaces& spaces)
{
    std::vector<long long> result;
    for (const auto& space : spaces) {
        // Four numbers per space, in the order of the spaces, so two spaces give eight. The
        // address alone would not do, since a new space can be allocated where a deleted one was.
        result.push_back(static_cast<long long>(reinterpret_cast<std::uintptr_t>(space.get())));
        result.push_back(space->get_seq());
        result.push_back(space->get_mesh()->get_seq());
        result.push_back(space->get_num_dofs());
    }
    return result;
}

bool HistoryProduct::history(const Spaces& spaces, std::vector<double>& result) const
{
    const BDF2Table* table = m_block->weakForm()->bdf2Table();
    const int order = table->order();
    if (order < 1 || order > keptLevels)
        return false;
    const std::vector<long long> current = stamp(spaces);
    const std::size_t size =
        static_cast<std::size_t>(Vosmek::Vosmek2D::Space<double>::get_num_dofs(spaces));
    result.assign(size, 0.0);
    for (int level = 0; level < order; level++) {
        // With latest level 7 and order 2 this reads steps 7 and 6. A missing step, as can happen
        // near the start, ends the attempt; result may then be partly summed and must not be used.
        const auto found = m_levels.find(m_latestLevel - level);
        if (found == m_levels.end() || found->second.stamp != current ||
            found->second.coefficients.size() != size)
            return false;
        // As the forms sum the levels at a point: the most recent first.
        const double factor = table->previousLevelFactor(level);
        const std::vector<double>& y = found->second.coefficients;
        // Example for one DOF: factors 2 and -0.5 with coefficients 3 and 4 give 6 - 2 = 4.
        for (std::size_t i = 0; i < size; i++)
            result[i] += factor * y[i];
    }
    return true;
}

std::unique_ptr<WeakFormZarvo<double>> HistoryProduct::historyForms() const
{
    using PreviousLevels = FormZarvoInterface<double>::PreviousLevels;
    WeakFormZarvo<double>* weakForm = m_block->weakForm();
    if (readsCoordinateValues(*weakForm))
        return nullptr;
    // H is built from volume forms alone, so a surface form that reads the previous levels, or
    // cannot tell, rules the product out.
    for (auto* form : weakForm->get_vfsurf()) {
        const auto* zarvo = dynamic_cast<const FormZarvoInterface<double>*>(form);
        if (!zarvo || zarvo->previousLevels() != PreviousLevels::None)
            return nullptr;
    }

    // The twins read their offsets and coefficient functions from a weak form of their own,
    // which owns them.
    auto twins = std::make_unique<WeakFormZarvo<double>>(m_block);
    for (auto* form : weakForm->get_vfvol()) {
        const auto* zarvo = dynamic_cast<const FormZarvoInterface<double>*>(form);
        if (!zarvo)
            return nullptr;
        const PreviousLevels use = zarvo->previousLevels();
        // A form that does not read the history adds nothing to H; its contribution stays in the
        // kept vector.
        if (use == PreviousLevels::None)
            continue;
        MatrixFormVolZarvo<double>* twin =
            use == PreviousLevels::Linear ? zarvo->previousLevelsMatrixForm(twins.get()) : nullptr;
        if (!twin)
            return nullptr;
        twins->add_matrix_form(twin);
    }
    twins->updateExtField();
    // The twins have coefficient functions of their own, so the same test is repeated on them.
    if (readsCoordinateValues(*twins))
        return nullptr;
    return twins;
}

void HistoryProduct::startMatrix(const Spaces& spaces)
{
    if (!m_applies || Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount) < 2 ||
        (m_matrix && m_matrixStamp == stamp(spaces)) ||
        (m_started.valid() && m_startedStamp == stamp(spaces)))
        return;
    // A task for earlier spaces may still be reading m_startedForms, which is replaced below, so
    // it has to end first.
    finishMatrix();
    m_started = {};
    m_startedForms = historyForms();
    if (!m_startedForms)
        return;
    m_startedStamp = stamp(spaces);
    WeakFormZarvo<double>* twins = m_startedForms.get();
    // The task holds its own copy of the space pointers but only a plain pointer to the twins. The
    // async policy forces a real thread; the default one could defer the work until get().
    m_started =
        std::async(std::launch::async, [spaces, twins] { return historyMatrix(spaces, *twins); });
}

void HistoryProduct::finishMatrix() const
{
    // Waiting on a future without a task is undefined, hence the test. Unlike get(), wait() does
    // not rethrow.
    if (m_started.valid())
        m_started.wait();
}

std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>>
HistoryProduct::takeHistoryMatrix(const Spaces& spaces)
{
    if (m_started.valid() && m_startedStamp == stamp(spaces)) {
        // Both members are emptied before get(), so if it throws, the next call makes H afresh.
        // The forms live until the task has ended.
        auto started = std::move(m_started);
        const std::unique_ptr<WeakFormZarvo<double>> forms = std::move(m_startedForms);
        return started.get();
    }
    const std::unique_ptr<WeakFormZarvo<double>> twins = historyForms();
    return twins ? historyMatrix(spaces, *twins) : nullptr;
}

std::unique_ptr<Vosmek::Algebra::CSRMatrix<double>>
HistoryProduct::historyMatrix(const Spaces& spaces, WeakFormZarvo<double>& twins)
{
    Vosmek::Vosmek2D::DiscreteProblem<double> dp;
    dp.set_spaces(spaces);
    dp.set_weak_formulation(&twins);
    // Free rows and columns only: the Dirichlet part of the history stays in the kept vector.
    dp.set_linear(/* linear = */ true, /* dirichlet_lift = */ true);
    auto matrix = std::make_unique<Vosmek::Algebra::CSRMatrix<double>>();
    // Without a right-hand side argument, only the matrix is assembled.
    dp.assemble(static_cast<const double*>(nullptr), matrix.get(), nullptr);
    return matrix;
}

bool HistoryProduct::assemble(Vosmek::Vosmek2D::DiscreteProblem<double>& dp,
                              const double* coefficients, Vosmek::Algebra::Vector<double>* rhs)
{
    if (!m_matrixKept || rhs == nullptr)
        return false;
    const Spaces& spaces = dp.get_spaces();
    std::vector<double> y;
    if (!history(spaces, y))
        return false;
    const unsigned int size = static_cast<unsigned int>(y.size());

    // The kept vector holds the Dirichlet part of the history for the coefficients it was made
    // with.
    const std::vector<double> factors = timeSchemeFactors();
    // The size test comes first because front() and back() need a non-empty vector, and
    // forgetKeptVector leaves it empty.
    const bool factorsKept = m_keptFactors.size() == factors.size() &&
                             m_keptFactors.front() == factors.front() &&
                             BDF2Table::sameMatrixCoefficient(m_keptFactors.back(), factors.back());
    if (!m_matrix || m_matrixStamp != stamp(spaces)) {
        m_matrix = takeHistoryMatrix(spaces);
        // Nothing has been written to rhs yet, so the caller can still assemble it normally.
        if (!m_matrix || m_matrix->get_size() != size) {
            forget();
            return false;
        }
        m_matrixStamp = stamp(spaces);
        forgetKeptVector();
        Zarvo2D::log()->printDebug(m_logModule,
                                   Text::tr("Right-hand sides of the kept matrix: the previous "
                                            "time levels by a matrix product"));
    }
    // The size test also catches a kept vector cleared just above for a new H, since factorsKept
    // was computed before that.
    if (!factorsKept || m_kept.size() != size) {
        m_keptFactors = factors;
        dp.assemble(coefficients, rhs);
        // rhs is already assembled here, so the answer is true; only the product is given up.
        if (rhs->get_size() != size) {
            forget();
            return true;
        }
        // Whatever the product does not give stays: b(first) - H y(first).
        m_kept.resize(size);
        rhs->copy_to(m_kept.data());
        std::vector<double> product(size);
        double* out = product.data();
        m_matrix->multiply_vector(y.data(), out, /* vector_out_initialized = */ true);
        for (unsigned int i = 0; i < size; i++)
            m_kept[i] -= product[i];
        return true;
    }

    std::vector<double> product(size);
    double* out = product.data();
    m_matrix->multiply_vector(y.data(), out, /* vector_out_initialized = */ true);
    // Example for one entry: b(first) = 10 and H y(first) = 4 keep 6; a later H y(step) = 5 gives
    // 11.
    for (unsigned int i = 0; i < size; i++)
        product[i] += m_kept[i];
    if (rhs->get_size() != size)
        rhs->alloc(size);
    rhs->assign_from(product.data());
    m_products++;
    return true;
}
