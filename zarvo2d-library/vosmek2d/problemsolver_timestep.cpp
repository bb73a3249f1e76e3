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
#include <vector>

// Time-step length control of a transient block.

using namespace Vosmek::Vosmek2D;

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
        m_errorConstantSteps = 0;
        m_lastEstimatePredicted = false;
        return {length, false};
    }

    const int order = std::min(config->value(ProblemConfig::TimeOrder).toInt(), timeStep);
    const Spaces spaces = m_actualSpaces.spaces();
    std::vector<Scalar> predicted;
    const bool fromLevels = predictedLowerVector(timeStep, order, predicted);
    // The error of the step itself scales like the length to the order + 1; that of the formula
    // one order lower like the length to the order.
    const int errorOrder = fromLevels ? order + 1 : order;
    Scalar* vector = predicted.data();
    if (!fromLevels) {
        // The same step once more with the formula one order lower: the difference between the
        // two solutions estimates the local error of the lower one.
        WeakFormZarvo<Scalar>* weakForm = m_block->weakForm();
        const bool unchanged =
            weakForm->bdf2Table()->setOrderAndPreviousSteps(order - 1, problem->timeStepLengths());
        m_solverContainer->setMatrixReuse(unchanged && !matrixChangesInTime(m_block));
        weakForm->set_current_time(actualTime);
        weakForm->updateExtField();
        // The actual spaces never change within a solve with an adaptive time-step method (the
        // solve refuses space adaptivity with it), so the container's solver still holds them.
        vector = runSolver(spaces, adaptivityStep, current.solutions());
    }
    const Solutions lower = createSolutions(spaceMeshes(spaces));
    Solution<Scalar>::vector_to_solutions(vector, spaces, lower);
    moveFreeLevelsToZeroMean(lower);

    DefaultErrorCalculator<Scalar, NormH1> calculator(ErrorRelativeToComponentNorm,
                                                      static_cast<int>(lower.size()));
    calculator.calculate_errors(current.solutions(), lower, false);
    const double error = TimeStepRule::error(calculator.get_total_error_squared());

    if (fromLevels != m_lastEstimatePredicted)
        m_errorConstantSteps = 0;
    m_lastEstimatePredicted = fromLevels;
    m_averageLogErrorConstant = TimeStepRule::averageLogErrorConstant(
        m_averageLogErrorConstant, error, length, errorOrder, m_errorConstantSteps + 2);
    if (error > 0.0)
        m_errorConstantSteps++;
    const TimeStepRule rule(method, config->value(ProblemConfig::TimeTotal).toDouble(),
                            config->value(ProblemConfig::TimeMethodTolerance).toDouble(),
                            config->constantTimeStepLength());
    const double tolerance =
        rule.tolerance(actualTime, length, timeStep, m_averageLogErrorConstant, errorOrder);
    const bool refuse = TimeStepRule::refuses(error, tolerance);
    const double next = rule.nextLength(error, tolerance, length, errorOrder);

    Zarvo2D::log()->printDebug(m_solverName,
                               QString("Time adaptivity, time %1 s, rel. error %2, tolerance %3, "
                                       "step size %4 -> %5 (%6 %), average err/len %7")
                                   .arg(actualTime)
                                   .arg(error)
                                   .arg(tolerance)
                                   .arg(length)
                                   .arg(next)
                                   .arg(next / length * 100.0)
                                   .arg(m_averageLogErrorConstant));
    if (refuse)
        Zarvo2D::log()->printMessage(m_solverName, "Transient step refused");
    return {next, refuse};
}

template <typename Scalar>
bool ProblemSolver<Scalar>::predictedLowerVector(int timeStep, int order,
                                                 std::vector<Scalar>& lower) const
{
    // The levels n - 1, ..., n - order - 1 of the extrapolation; level 0, the initial condition,
    // has no coefficients of its own.
    const auto current = m_levels.find(timeStep);
    if (current == m_levels.end() || timeStep - order - 1 < 1)
        return false;
    std::vector<const std::vector<Scalar>*> levels;
    for (int level = timeStep - 1; level >= timeStep - order - 1; level--) {
        const auto found = m_levels.find(level);
        if (found == m_levels.end() || found->second.size() != current->second.size())
            return false;
        levels.push_back(&found->second);
    }

    Problem* problem = Zarvo2D::problem();
    const double now = problem->timeStepToTotalTime(timeStep);
    // Times relative to the step's, so that the products below lose nothing to the total time.
    std::vector<double> times;
    for (int level = timeStep - 1; level >= timeStep - order - 1; level--)
        times.push_back(problem->timeStepToTotalTime(level) - now);

    // The extrapolation's error is y^(k+1) / (k+1)! prod (t - t_i); the formula's, from its
    // residual on the exact solution, -y^(k+1) / (k+1)! sum alpha_i (t_i - t)^(k+1) / alpha0.
    const BDF2Table* table = m_block->weakForm()->bdf2Table();
    double extrapolationError = 1.0;
    for (double t : times)
        extrapolationError *= -t;
    double residual = 0.0;
    for (int i = 0; i < order; i++)
        residual -= table->previousLevelFactor(i) * std::pow(times[i], order + 1);
    const double formulaError = -residual / table->matrixFormCoefficient();
    const double share = formulaError / (formulaError + extrapolationError);
    if (!std::isfinite(share))
        return false;

    // Lagrange weights of the levels at the step's time (0 relative).
    std::vector<double> weights(times.size(), 1.0);
    for (size_t j = 0; j < times.size(); j++)
        for (size_t m = 0; m < times.size(); m++)
            if (m != j)
                weights[j] *= (0.0 - times[m]) / (times[j] - times[m]);

    const std::vector<Scalar>& y = current->second;
    lower.resize(y.size());
    for (size_t i = 0; i < y.size(); i++) {
        Scalar extrapolated = Scalar(0);
        for (size_t j = 0; j < levels.size(); j++)
            extrapolated += weights[j] * (*levels[j])[i];
        lower[i] = y[i] - share * (y[i] - extrapolated);
    }
    return true;
}

template TimeStepEstimate ProblemSolver<double>::estimateTimeStepLength(int, int);
template bool ProblemSolver<double>::predictedLowerVector(int, int, std::vector<double>&) const;
