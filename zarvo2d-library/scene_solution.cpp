// The scene's solution archives: the problem's cache directory packed into one zip file beside
// the problem file, and unpacked into the cache directory again.
#include "common/exceptions.h"
#include "scene.h"
#include "util/exchange_functions.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>

namespace
{

void logMessage(const QString& heading, const QString& message)
{
    if (Log* log = Zarvo2D::log())
        log->printMessage(heading, message);
}

void logError(const QString& heading, const QString& message)
{
    if (Log* log = Zarvo2D::log())
        log->printError(heading, message);
}

} // namespace

QString Scene::solutionArchiveName(const QString& problemFileName)
{
    const QFileInfo info(problemFileName);
    return QString("%1/%2.sol").arg(info.absolutePath(), info.completeBaseName());
}

void Scene::writeSolutionToFile(const QString& problemFileName)
{
    logMessage(tr("Problem"), tr("Saving solution to disk"));
    const QString archive = solutionArchiveName(problemFileName);

    // Packed into a file beside the archive, which then replaces it whole: an archive that
    // cannot be packed keeps the earlier one.
    QTemporaryFile packed(archive + ".XXXXXX");
    if (!packed.open()) {
        logError(tr("Solver"), tr("Access denied '%1'").arg(archive));
        return;
    }
    packed.close();
    if (!exchange().packFolder(packed.fileName(), cacheProblemDir()) ||
        std::rename(QFile::encodeName(packed.fileName()).constData(),
                    QFile::encodeName(archive).constData()) != 0) {
        logError(tr("Solver"), tr("Solution archive '%1' cannot be written.").arg(archive));
        return;
    }
    packed.setAutoRemove(false);
}

void Scene::readSolutionFromFile(const QString& problemFileName)
{
    const QString archive = solutionArchiveName(problemFileName);
    if (!QFileInfo::exists(archive))
        return;
    logMessage(tr("Problem"), tr("Loading solution from disk"));

    QStringList refused;
    const bool read = exchange().unpackArchive(archive, cacheProblemDir(), &refused);
    for (const QString& message : refused)
        logError(tr("Problem"), message);
    if (!read) {
        logError(tr("Problem"), tr("Solution archive '%1' cannot be read.").arg(archive));
        return;
    }

    // The meshes the solutions were computed on come first; the solutions are read only onto
    // meshes, either those of the archive or the ones the problem already had.
    Problem* problem = Zarvo2D::problem();
    if (QFileInfo::exists(cacheProblemDir() + "/initial.msh")) {
        try {
            problem->readInitialMeshesFromFile(/* emitMeshed = */ true, nullptr);
        } catch (const ZarvoException& e) {
            problem->clearSolution();
            logError(tr("Mesh"), tr("Initial mesh is corrupted (%1)").arg(e.toString()));
        } catch (const std::exception& e) {
            problem->clearSolution();
            logError(tr("Mesh"),
                     tr("Initial mesh is corrupted (%1)").arg(QString::fromUtf8(e.what())));
        }
    }
    if (!problem->isMeshed())
        return;
    try {
        problem->readSolutionsFromFile();
    } catch (const ZarvoException& e) {
        problem->clearSolution();
        logError(tr("Mesh"), e.toString());
    } catch (const Vosmek::Exceptions::Exception& e) {
        problem->clearSolution();
        logError(tr("Mesh"), QString::fromStdString(e.message()));
    } catch (const std::exception& e) {
        // Damaged files can make the readers fail in other ways (a size that cannot be
        // allocated, a library's own failure).
        problem->clearSolution();
        logError(tr("Mesh"), QString::fromLocal8Bit(e.what()));
    }
}
