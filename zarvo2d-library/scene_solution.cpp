// The scene's solution archives: the problem's cache directory packed into one zip file beside
// the problem file, and unpacked into the cache directory again.
#include "common/exceptions.h"
#include "scene.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/problem.h"

#include <JlCompress.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <sys/stat.h>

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

// Whether an entry name stays inside the folder it is unpacked into: relative, without a ".."
// step, and not a name that another system would read as a path of its own.
bool isInsideName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':'))
        return false;
    const QStringList steps = name.split('/', Qt::SkipEmptyParts);
    return !steps.isEmpty() && !steps.contains("..") && steps != QStringList{"."};
}

// Whether the entry describes a symbolic link (Unix mode in the upper half of the external
// attributes); links could point anywhere, so none is unpacked.
bool isSymbolicLink(const QuaZipFileInfo64& info)
{
    return S_ISLNK(info.externalAttr >> 16);
}

// Whether the existing folder lies in the root folder (both resolved through links).
bool liesIn(const QString& folder, const QString& root)
{
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    const QString resolvedRoot = QFileInfo(root).canonicalFilePath();
    return !resolved.isEmpty() &&
           (resolved == resolvedRoot || resolved.startsWith(resolvedRoot + "/"));
}

bool writeWhole(const QString& fileName, const QByteArray& content)
{
    // A link in the way is replaced, never followed.
    if (QFileInfo(fileName).isSymLink())
        QFile::remove(fileName);
    return XmlDocument::Detail::replaceFile(fileName, content.toStdString());
}

// Unpacks every entry of the archive that stays inside the folder; entries that would land
// elsewhere are refused and logged. @return false when the archive cannot be read at all.
bool unpackInside(const QString& archive, const QString& folder)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QDir root(folder);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        const QString name = info.name;
        const QString target = root.absoluteFilePath(QDir::cleanPath(name));
        if (!isInsideName(name) || isSymbolicLink(info)) {
            logError(Scene::tr("Problem"),
                     Scene::tr("Entry '%1' of the solution archive is refused: it does not stay "
                               "inside the solution folder.")
                         .arg(name));
            continue;
        }
        const QString targetFolder = name.endsWith('/') ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(targetFolder) || !liesIn(targetFolder, folder)) {
            logError(Scene::tr("Problem"),
                     Scene::tr("Entry '%1' of the solution archive is refused: it does not stay "
                               "inside the solution folder.")
                         .arg(name));
            continue;
        }
        if (name.endsWith('/'))
            continue;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            logError(Scene::tr("Problem"),
                     Scene::tr("Entry '%1' of the solution archive cannot be read.").arg(name));
            continue;
        }
        const QByteArray content = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK || !writeWhole(target, content))
            logError(Scene::tr("Problem"),
                     Scene::tr("Entry '%1' of the solution archive cannot be unpacked.").arg(name));
    }
    zip.close();
    return true;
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
    if (!JlCompress::compressDir(packed.fileName(), cacheProblemDir(), true) ||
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

    if (!unpackInside(archive, cacheProblemDir())) {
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
    }
}
