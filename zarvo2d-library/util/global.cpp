#include "util/global.h"

#include "codrel/pythonengine_zarvo.h"
#include "common/exceptions.h"
#include "pythonengine.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/log.h"
#include "util/memory_monitor.h"
#include "util/module_path.h"
#include "util/system_utils.h"
#include "util/util.h"
#include "util/xml_transform_function.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QRegularExpression>
#include <algorithm>
#include <dlfcn.h>
#include <memory>

ZarvoException::ZarvoException(const QString& message, GeometryFault fault)
    : m_message(message), m_fault(std::move(fault))
{
}

QString ZarvoException::text() const
{
    if (m_fault.naming.isEmpty())
        return m_message;
    const bool ended = m_message.endsWith('.') || m_message.isEmpty();
    return (ended ? m_message : m_message + '.') + ' ' + m_fault.naming;
}

QString GeometryFault::indexes(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    QStringList texts;
    for (int index : qAsConst(indexes))
        texts << QString::number(index);
    return texts.join(", ");
}

namespace
{

// The process-wide instance: the shared pointer frees the object when it is replaced (its parts
// stay), the plain pointer answers singleton() without touching the reference count.
std::shared_ptr<Zarvo2D> s_singletonHolder;
Zarvo2D* s_singleton = nullptr;

// What the solution store reads of the problem: time steps, initial meshes and the conditions
// of the block that solves a field.
SolutionStore::ProblemLinks problemLinks(Problem* problem)
{
    SolutionStore::ProblemLinks links;
    links.timeStepToTotalTime = [problem](int timeStep) {
        return problem->timeStepToTotalTime(timeStep);
    };
    links.defineActualTimeStepLength = [problem](double length) {
        problem->defineActualTimeStepLength(length);
    };
    links.initialMesh = [](FieldInfo* fieldInfo) { return fieldInfo->initialMesh(); };
    links.essentialConditions = [problem](FieldInfo* fieldInfo,
                                          int component) -> Vosmek::Vosmek2D::EssentialBCs* {
        const Block* block = problem->blockOfField(fieldInfo);
        if (!block || component < 0 || component >= fieldInfo->numberOfSolutions())
            return nullptr;
        const std::size_t index = block->offset(block->field(fieldInfo)) + component;
        const auto bcs = block->bcs();
        return index < bcs.size() ? bcs[index] : nullptr;
    };
    return links;
}

// What the problem reads of the scene: the markers of every edge and label for a field, in the
// order of the scene's lists. The scene is looked up at every call: it leaves before the problem.
Problem::SceneLinks sceneLinks()
{
    Problem::SceneLinks links;
    links.edgeBoundaries = [](const FieldInfo* field) {
        QList<Marker*> result;
        if (const Scene* scene = Zarvo2D::scene())
            for (const SceneEdge* edge : scene->edges->items())
                result.append(edge->hasMarker(field) ? edge->marker(field) : nullptr);
        return result;
    };
    links.labelMaterials = [](const FieldInfo* field) {
        QList<Marker*> result;
        if (const Scene* scene = Zarvo2D::scene())
            for (const SceneLabel* label : scene->labels->items())
                result.append(label->hasMarker(field) ? label->marker(field) : nullptr);
        return result;
    };
    links.boundaryMarkers = [](const FieldInfo* field) {
        QList<Marker*> result;
        if (const Scene* scene = Zarvo2D::scene())
            for (SceneBoundary* boundary : scene->boundaries->filter(field).items())
                result.append(boundary);
        return result;
    };
    links.materialMarkers = [](const FieldInfo* field) {
        QList<Marker*> result;
        if (const Scene* scene = Zarvo2D::scene())
            for (SceneMaterial* material : scene->materials->filter(field).items())
                result.append(material);
        return result;
    };
    links.edges = [] {
        const Scene* scene = Zarvo2D::scene();
        return scene ? scene->edges->items() : QList<SceneEdge*>();
    };
    links.labels = [] {
        const Scene* scene = Zarvo2D::scene();
        return scene ? scene->labels->items() : QList<SceneLabel*>();
    };
    links.removeFieldMarkers = [](const FieldInfo* field) {
        if (Scene* scene = Zarvo2D::scene()) {
            scene->edges->removeFieldMarkers(field);
            scene->labels->removeFieldMarkers(field);
            scene->boundaries->removeFieldMarkers(field);
            scene->materials->removeFieldMarkers(field);
        }
    };
    return links;
}

template <typename T> void deleteAndForget(T*& part)
{
    delete part;
    part = nullptr;
}

} // namespace

Zarvo2D::Zarvo2D()
{
    removeStaleCacheDirectories();
    m_problem = new Problem();
    m_scene = new Scene();
    QObject::connect(m_problem, &Problem::fieldsChanged, m_scene, &Scene::doFieldsChanged);
    QObject::connect(m_scene, &Scene::invalidated, m_problem, &Problem::clearSolution);
    m_problem->setSceneLinks(sceneLinks());
    initLists();
    m_solutionStore = new SolutionStore();
    m_solutionStore->setProblemLinks(problemLinks(m_problem));
    m_config = new Config();
    m_config->load();
    m_log = new Log();
    m_memoryMonitor = new MemoryMonitor();
    // One interpreter per process: a replaced instance leaves its engine with the process.
    if (!currentPythonEngine()) {
        m_pythonEngine = new PythonEngineZarvo();
        createPythonEngine(m_pythonEngine);
    }
}

void Zarvo2D::createSingleton()
{
    auto instance = std::shared_ptr<Zarvo2D>(new Zarvo2D());
    s_singletonHolder = instance;
    s_singleton = instance.get();
}

Zarvo2D* Zarvo2D::singleton()
{
    return s_singleton;
}

Config* Zarvo2D::configComputer()
{
    return s_singleton ? s_singleton->m_config : nullptr;
}

Log* Zarvo2D::log()
{
    return s_singleton ? s_singleton->m_log : nullptr;
}

MemoryMonitor* Zarvo2D::memoryMonitor()
{
    return s_singleton ? s_singleton->m_memoryMonitor : nullptr;
}

PythonEngine* Zarvo2D::pythonEngine()
{
    return currentPythonEngine();
}

Problem* Zarvo2D::problem()
{
    return s_singleton ? s_singleton->m_problem : nullptr;
}

Scene* Zarvo2D::scene()
{
    return s_singleton ? s_singleton->m_scene : nullptr;
}

SolutionStore* Zarvo2D::solutionStore()
{
    return s_singleton ? s_singleton->m_solutionStore : nullptr;
}

void Zarvo2D::clear()
{
    if (!s_singleton)
        return;

    // The store's keys point at the problem's fields: it goes first.
    deleteAndForget(s_singleton->m_solutionStore);
    // The scene's items point at the problem's fields.
    deleteAndForget(s_singleton->m_scene);
    deleteAndForget(s_singleton->m_problem);
    // The configuration's destructor saves it.
    deleteAndForget(s_singleton->m_config);
    deleteAndForget(s_singleton->m_log);
    deleteAndForget(s_singleton->m_memoryMonitor);

    removeDirectory(cacheProblemDir());
    removeDirectory(tempProblemDir());
}

bool Zarvo2D::isInstalledPluginId(const QString& id, const QString& dataDir)
{
    // Decided on the text alone first, so that an id never becomes a path that leaves the
    // data directory.
    static const QRegularExpression moduleId("^[a-z0-9_]+$");
    static const QRegularExpression couplingId("^[a-z0-9_]+-[a-z0-9_]+$");

    QString folder;
    if (moduleId.match(id).hasMatch())
        folder = "resources/modules";
    else if (couplingId.match(id).hasMatch())
        folder = "resources/couplings";
    else
        return false;

    return QFileInfo(QString("%1/%2/%3.xml").arg(dataDir, folder, id)).isFile();
}

PluginInterface* Zarvo2D::loadPlugin(const QString& id, const QString& dataDir)
{
    const QString dir = dataDir.isEmpty() ? datadir() : dataDir;
    const QString fileName = QString("%1/libs/libzarvo2d_plugin_%2.so").arg(dir, id);

    if (!isInstalledPluginId(id, dir) || !QFileInfo(fileName).isFile())
        throw ZarvoPluginException(
            QCoreApplication::translate("Zarvo2D", "Could not find 'zarvo2d_plugin_%1'").arg(id));

    auto loader = std::make_unique<QPluginLoader>(fileName);
    if (!loader->load()) {
        const QString error = loader->errorString();
        throw ZarvoPluginException(
            QCoreApplication::translate("Zarvo2D", "Could not load 'zarvo2d_plugin_%1' (%2)")
                .arg(id, error));
    }

    // The loader's root object is one per library, shared by every loader of it; each holder
    // gets an object of its own, made through the class's invokable default constructor.
    QObject* root = loader->instance();
    VOSMEK_ASSERT(root);
    if (!qobject_cast<PluginInterface*>(root))
        return nullptr;
    QObject* instance = root->metaObject()->newInstance();
    if (!instance)
        throw ZarvoPluginException(
            QCoreApplication::translate("Zarvo2D", "Could not load 'zarvo2d_plugin_%1' (%2)")
                .arg(id, QCoreApplication::translate(
                             "Zarvo2D", "the plug-in class has no invokable constructor")));
    // The loader goes, the library stays loaded (nothing unloads it).
    return qobject_cast<PluginInterface*>(instance);
}

void Zarvo2D::removeStaleCacheDirectories()
{
    const QDir cacheParent(QFileInfo(cacheProblemDir()).absolutePath());
    const QString ownId = QString::number(QCoreApplication::applicationPid());

    for (const QFileInfo& entry : cacheParent.entryInfoList()) {
        const QString name = entry.fileName();
        if (name == "." || name == ".." || name == ownId || !entry.isDir() || entry.isSymLink())
            continue;
        // A name that is no number is process 0, which never runs.
        if (!SystemUtils::isProcessRunning(name.toInt()))
            removeDirectory(cacheParent.absolutePath() + "/" + name);
    }
}

// The query engine comes from a module loaded with the first call: a process that converts no
// older problem file never loads it. A module that cannot be loaded gives an empty text (said
// once on Qt's message log).
QString transformXML(const QString& fileName, const QString& stylesheetFileName)
{
    static const TransformXmlFunction transform = [] {
        QLibrary module(moduleBesideLibrary("libzarvo2d_xml_transform.so"));
        using Entry = TransformXmlFunction (*)();
        auto entry = reinterpret_cast<Entry>(module.resolve(ZARVO_TRANSFORM_XML_FUNCTION));
        TransformXmlFunction found = entry ? entry() : nullptr;
        if (!found)
            qCritical("Older problem files cannot be converted: %s",
                      qPrintable(module.errorString()));
        return found;
    }();
    return transform ? transform(fileName, stylesheetFileName) : QString();
}

QString moduleBesideLibrary(const QString& moduleFileName)
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&moduleBesideLibrary), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + '/' + moduleFileName;
}

QString engineMessage(const std::exception& e)
{
    static const QRegularExpression assertion("^Failed assertion: (.*) in \\S+ \\(\\d+\\)$",
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(e.what());
    const QRegularExpressionMatch match = assertion.match(text);
    if (!match.hasMatch())
        return text;
    return QCoreApplication::translate("Zarvo2D", "Internal check failed (%1).")
        .arg(match.captured(1));
}
