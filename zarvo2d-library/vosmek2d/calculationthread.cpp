/*
 * Carries out the chosen request on the worker thread; the mode is read inside run, so it has to
 * be set before the start.
 */
#include "vosmek2d/calculationthread.h"

#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/problem.h"

#include <QTime>

void CalculationThread::run()
{
    Zarvo2D::log()->printHeading(QTime::currentTime().toString("hh:mm:ss.zzz"));
    switch (m_mode) {
    case Mode_Mesh:
        Zarvo2D::problem()->mesh(/* emitMeshed = */ true);
        break;
    case Mode_Solve:
        Zarvo2D::problem()->solve(/* silent = */ false);
        break;
    default:
        break;
    }
}
