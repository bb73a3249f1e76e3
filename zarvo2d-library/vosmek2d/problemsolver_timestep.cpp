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
        return {length, false};
    }

    // The same step once more with the formula one order lower: the difference between the two
    // solutions estimates the local error of the lower one.
    const int order = std::min(config->value(ProblemConfig::TimeOrder).toInt(), timeStep);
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
    const TimeStepRule rule(method, config->value(ProblemConfig::TimeTotal).toDouble(),
                            config->value(ProblemConfig::TimeMethodTolerance).toDouble(),
                            config->constantTimeStepLength());
    const double tolerance =
        rule.tolerance(actualTime, length, timeStep, m_averageLogErrorConstant, order);
    const bool refuse = TimeStepRule::refuses(error, tolerance);
    const double next = rule.nextLength(error, tolerance, length, order);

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

template TimeStepEstimate ProblemSolver<double>::estimateTimeStepLength(int, int);
