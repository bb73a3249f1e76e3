#include "adapt/default_error_calculator.h"
#include "function/solution.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/timesteprule.h"
#include "vosmek2d/weakform_zarvo.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Time-step length control of a transient block.

using namespace Vosmek::Vosmek2D;

namespace
{

/// The controller's choice of the next step length, written to the log.
TimeStepEstimate loggedChoice(const QString& solverName, double time, double error,
                              double tolerance, double length, double next, bool refuse,
                              double averageLogErrorConstant)
{
    Zarvo2D::log()->printDebug(solverName,
                               QString("Time adaptivity, time %1 s, rel. error %2, tolerance %3, "
                                       "step size %4 -> %5 (%6 %), average err/len %7")
                                   .arg(time)
                                   .arg(error)
                                   .arg(tolerance)
                                   .arg(length)
                                   .arg(next)
                                   .arg(next / length * 100.0)
                                   .arg(averageLogErrorConstant));
    if (refuse)
        Zarvo2D::log()->printMessage(solverName, "Transient step refused");
    return {next, refuse};
}

} // namespace

template <typename Scalar>
TimeStepEstimate ProblemSolver<Scalar>::estimateTimeStepLength(int timeStep, int adaptivityStep)
{
    Problem* problem = Zarvo2D::problem();
    const ProblemConfig* config = problem->config();
    const auto method =
        static_cast<TimeStepMethod>(config->value(ProblemConfig::TimeMethod).toInt());
    const double length = problem->actualTimeStepLength();
    const double actualTime = problem->actualTime();

    if (method == TimeStepMethod_Fixed)
        return {config->constantTimeStepLength(), false};

    SolutionStore* store = Zarvo2D::solutionStore();
    const MultiArray<Scalar> current =
        store->multiArray(store->lastTimeAndAdaptiveSolution(m_block, SolutionMode_Normal));

    if (timeStep == 1) {
        m_averageLogErrorConstant = 0.0;
        return {length, false};
    }

    const int order = std::min(config->value(ProblemConfig::TimeOrder).toInt(), timeStep);
    const TimeStepRule rule(method, config->value(ProblemConfig::TimeTotal).toDouble(),
                            config->value(ProblemConfig::TimeMethodTolerance).toDouble(),
                            config->constantTimeStepLength());
    if (m_levelFreeComponents.empty()) {
        // The error from the levels needs the order + 1 levels before the step, all solved (the
        // initial condition has no coefficients): until then the steps keep their length.
        if (timeStep < order + 2)
            return {length, false};
        LevelError error;
        if (errorFromLevels(timeStep, order, error))
            return method == TimeStepMethod_BDFTolerance
                       ? lengthFromLevels(rule, error.relative, error.change, order)
                       : planFromLevels(rule, error.scaled, order, timeStep);
    }

    // The same step once more with the formula one order lower: the difference between the two
    // solutions estimates the local error of the lower one.
    WeakFormZarvo<Scalar>* weakForm = m_block->weakForm();
    const bool unchanged =
        weakForm->bdf2Table()->setOrderAndPreviousSteps(order - 1, problem->timeStepLengths());
    m_solverContainer->setMatrixReuse(unchanged && !matrixChangesInTime(m_block));
    weakForm->set_current_time(actualTime);
    weakForm->updateExtField();

    // The actual spaces never change within a solve with an adaptive time-step method (the
    // solve refuses space adaptivity with it), so the container's solver still holds them.
    const Spaces spaces = m_actualSpaces.spaces();
    Scalar* vector = runSolver(spaces, adaptivityStep, current.solutions());
    const Solutions lower = createSolutions(spaceMeshes(spaces));
    Solution<Scalar>::vector_to_solutions(vector, spaces, lower);
    moveFreeLevelsToZeroMean(lower);

    DefaultErrorCalculator<Scalar, NormH1> calculator(ErrorRelativeToComponentNorm,
                                                      static_cast<int>(lower.size()));
    calculator.calculate_errors(current.solutions(), lower, false);
    const double error = TimeStepRule::error(calculator.get_total_error_squared());

    m_averageLogErrorConstant = TimeStepRule::averageLogErrorConstant(
        m_averageLogErrorConstant, error, length, order, timeStep);
    const double tolerance =
        rule.tolerance(actualTime, length, timeStep, m_averageLogErrorConstant, order);
    const bool refuse = TimeStepRule::refuses(error, tolerance);
    const double next = rule.nextLength(error, tolerance, length, order);

    return loggedChoice(m_solverName, actualTime, error, tolerance, length, next, refuse,
                        m_averageLogErrorConstant);
}

template <typename Scalar>
bool ProblemSolver<Scalar>::errorFromLevels(int timeStep, int order, LevelError& error) const
{
    // The times of the levels back from the new one: tau(j) = t(new) - t(new - j).
    const QList<double> lengths = Zarvo2D::problem()->timeStepLengths();
    const int levels = order + 1;
    if (lengths.size() < levels + 1)
        return false;
    std::vector<double> tau(levels + 1, 0.0);
    for (int j = 1; j <= levels; j++)
        tau[j] = tau[j - 1] + lengths.at(lengths.size() - j);

    const auto found = m_levels.find(timeStep);
    const auto before = m_levels.find(timeStep - 1);
    if (found == m_levels.end() || before == m_levels.end())
        return false;
    const std::vector<Scalar>& solution = found->second;
    // The solution minus the polynomial through the levels before it, at the new time.
    std::vector<Scalar> difference = solution;
    for (int i = 1; i <= levels; i++) {
        const auto level = m_levels.find(timeStep - i);
        if (level == m_levels.end() || level->second.size() != solution.size())
            return false;
        double factor = 1.0;
        for (int m = 1; m <= levels; m++)
            if (m != i)
                factor *= tau[m] / (tau[m] - tau[i]);
        for (std::size_t d = 0; d < difference.size(); d++)
            difference[d] -= factor * level->second[d];
    }
    // Both the formula and the extrapolation err by the step's (order + 1)-th derivative, times
    // prod tau(1..order) / alpha0 and prod tau(1..order + 1): the formula's share of the
    // difference is 1 / (1 + alpha0 tau(order + 1)) (2/11 for BDF2 of equal steps).
    const double alpha0 = m_block->weakForm()->bdf2Table()->matrixFormCoefficient();
    const double share = 1.0 / (1.0 + alpha0 * tau[levels]);
    double differenceSquared = 0.0;
    double changeSquared = 0.0;
    double solutionSquared = 0.0;
    std::vector<double> magnitudes(difference.size());
    for (std::size_t d = 0; d < difference.size(); d++) {
        differenceSquared += std::norm(difference[d]);
        changeSquared += std::norm(solution[d] - before->second[d]);
        solutionSquared += std::norm(solution[d]);
        magnitudes[d] = std::abs(difference[d]);
    }
    if (!(solutionSquared > 0.0))
        return false;
    error.relative = share * std::sqrt(differenceSquared / solutionSquared);
    error.change = std::sqrt(changeSquared / solutionSquared);
    error.scaled = share * TimeStepRule::scaledError(magnitudes, solutionRange(solution));
    return true;
}

template <typename Scalar>
double ProblemSolver<Scalar>::solutionRange(const std::vector<Scalar>& solution) const
{
    // The range of the coefficients of each solution component, the largest over the
    // components: a head of -10 m to -0.75 m spans 9.25 m, a temperature of 293 K to 294 K 1 K.
    double range = 0.0;
    int first = 0;
    for (const auto& space : m_actualSpaces.spaces()) {
        const int count = space->get_num_dofs();
        if (count <= 0 || first + count > static_cast<int>(solution.size()))
            break;
        const auto [lowest, highest] = std::minmax_element(
            solution.begin() + first, solution.begin() + first + count,
            [](const Scalar& a, const Scalar& b) { return std::real(a) < std::real(b); });
        range = std::max(range, std::real(*highest) - std::real(*lowest));
        first += count;
    }
    return range;
}

template <typename Scalar>
TimeStepEstimate ProblemSolver<Scalar>::planFromLevels(const TimeStepRule& rule, double error,
                                                       int order, int timeStep)
{
    Problem* problem = Zarvo2D::problem();
    const double length = problem->actualTimeStepLength();
    // The local error of the step's own formula scales like the length to the power order + 1;
    // its mean constant counts from the first step the levels estimate.
    const int power = order + 1;
    m_averageLogErrorConstant = TimeStepRule::averageLogErrorConstant(
        m_averageLogErrorConstant, error, length, power, timeStep - order);
    const double tolerance = rule.planTolerance(problem->actualTime(), length, timeStep,
                                                m_averageLogErrorConstant, power);
    const bool refuse = TimeStepRule::refuses(error, tolerance);
    const double next = rule.nextLength(error, tolerance, length, power);
    return loggedChoice(m_solverName, problem->actualTime(), error, tolerance, length, next, refuse,
                        m_averageLogErrorConstant);
}

template <typename Scalar>
TimeStepEstimate ProblemSolver<Scalar>::lengthFromLevels(const TimeStepRule& rule, double error,
                                                         double change, int order)
{
    Problem* problem = Zarvo2D::problem();
    const double length = problem->actualTimeStepLength();
    const double allowed = rule.allowedError(length, change);
    bool refuse = TimeStepRule::refuses(error, allowed);
    // The error per step scales like length^(order + 1), the allowed one like the length.
    const double proposal = rule.nextLength(error, allowed, length, order);

    double next = proposal;
    const bool keepsMatrix = m_block->linearityType() == LinearityType_Linear &&
                             !matrixChangesInTime(m_block) &&
                             order == problem->config()->value(ProblemConfig::TimeOrder).toInt();
    if (keepsMatrix) {
        const QList<double> lengths = problem->timeStepLengths();
        // No step aims below the first one, nor below the first length of the tolerance where
        // the problem names a longer one: that step, from an initial state that need not suit
        // the boundary conditions, has made its error already (in proportion to its length, and
        // the length in proportion to the tolerance), and the levels after it carry what is
        // left of that error as it decays. Shorter steps would only follow that decay, ever
        // shorter as the levels they extrapolate from are the long ones (the heat strip spent
        // a third of its steps before t = 1.4 s so), and they change nothing at the end: the
        // error there is about the sum of the cubes of all the lengths.
        const ProblemConfig* config = problem->config();
        const double shortest =
            std::min(lengths.isEmpty() ? length : lengths.first(),
                     TimeStepRule::initialLength(
                         config->value(ProblemConfig::TimeTotal).toDouble(),
                         config->value(ProblemConfig::TimeMethodTolerance).toDouble()));
        // The coming steps aim at a rung, and their lengths keep the coefficient of the new
        // level that steps of the rung have: one factorisation per rung.
        m_rung = rule.ladderLength(
            std::max(shortest, rule.unlimitedLength(error, allowed, length, order)), m_rung, order);
        const auto lengthAfter = [this, order](const QList<double>& history) {
            const double onRung = BDF2Table::lengthForMatrixCoefficient(
                order, history, BDF2Table::constantStepCoefficient(order, m_rung));
            // Variable steps stay stable for ratios below 1 + sqrt 2 (order 2), 1.5 (order 3).
            const double stableRatio = order == 3 ? 1.5 : 2.4;
            return history.isEmpty() ? onRung : std::min(onRung, stableRatio * history.last());
        };
        if (refuse) {
            // A step is solved again only where the shorter one would pass: where the first
            // length bounds it, it would err about as much again.
            const double retry = lengthAfter(lengths.mid(0, lengths.size() - 1));
            if (TimeStepRule::refuses(error * std::pow(retry / length, order), allowed))
                refuse = false;
            else
                next = retry;
        }
        if (!refuse)
            next = lengthAfter(lengths);
    }

    return loggedChoice(m_solverName, problem->actualTime(), error, allowed, length, next, refuse,
                        m_averageLogErrorConstant);
}

template TimeStepEstimate ProblemSolver<double>::estimateTimeStepLength(int, int);
template bool ProblemSolver<double>::errorFromLevels(int, int, LevelError&) const;
template double ProblemSolver<double>::solutionRange(const std::vector<double>&) const;
template TimeStepEstimate ProblemSolver<double>::planFromLevels(const TimeStepRule&, double, int,
                                                                int);
template TimeStepEstimate ProblemSolver<double>::lengthFromLevels(const TimeStepRule&, double,
                                                                  double, int);
