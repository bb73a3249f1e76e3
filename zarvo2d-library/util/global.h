#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <exception>

class Config;
class FieldInfo;
class Log;
class MemoryMonitor;
class PluginInterface;
class Problem;
class PythonEngine;
class Scene;
class SolutionStore;

/// The objects of the scene that a geometry check finds at fault, by their indexes in the scene's
/// lists, and a sentence that names them for the user (may be empty when the message does).
struct GeometryFault {
    QList<int> nodes;
    QList<int> edges;
    QList<int> labels;
    QString naming;

    bool isEmpty() const { return nodes.isEmpty() && edges.isEmpty() && labels.isEmpty(); }
    /// The indexes as the messages list them: ascending, separated by commas.
    static QString indexes(QList<int> indexes);
};
Q_DECLARE_METATYPE(GeometryFault)

/// The application's exception: one (translated) message text, given at construction, and the
/// objects of the scene at fault when a geometry check raised it. It is deliberately not a
/// std::exception: handlers name it, and a handler of standard exceptions never swallows an
/// application message.
class ZarvoException
{
public:
    explicit ZarvoException(const QString& message, GeometryFault fault = {});
    virtual ~ZarvoException() = default;

    /// The message as given.
    const QString& toString() const { return m_message; }
    const GeometryFault& fault() const { return m_fault; }
    /// The message followed by the sentence that names the objects at fault.
    QString text() const;

private:
    QString m_message;
    GeometryFault m_fault;
};

/// The text of an engine exception as the user reads it: a failed internal check ("Failed
/// assertion: c in file (line)") becomes "Internal check failed (c).", without the source file
/// and line it was written in; any other text is kept.
QString engineMessage(const std::exception& e);

/// A failure of the form descriptions of a module or coupling (duplicate or missing forms).
class ZarvoGeneratorException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

/// A geometry that cannot be meshed or solved (the scene's checks).
class ZarvoGeometryException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

/// A solve that cannot start or go on (no field, no mesh, invalid time settings, no DOFs).
class ZarvoSolverException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

/// A module that lacks what a problem file or a caller names (a boundary type, a variable).
class ZarvoModuleException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

/// A physics or coupling plug-in that cannot be found or loaded.
class ZarvoPluginException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

/// The objects that exist once per process, handed out through static accessors to the whole
/// library and to the plug-ins: the configuration, the log, the memory monitor, the Python engine
/// the problem and the solution store.
///
/// The parts live for the life of the process: nothing deletes them but clear(), which must not
/// run while other threads use them. Replacing the instance (createSingleton() again) frees the
/// old object and leaves its parts alone. The accessors take no lock: the members are written only
/// while the instance is made, before other threads exist, and by clear().
class Zarvo2D
{
public:
    /// Makes a new instance the process-wide one (see the constructor for what it creates).
    static void createSingleton();
    /// The current instance; null before createSingleton().
    static Zarvo2D* singleton();

    static Config* configComputer();
    static Log* log();
    static MemoryMonitor* memoryMonitor();
    static PythonEngine* pythonEngine();
    static Problem* problem();
    /// The geometry document; made right after the problem.
    static Scene* scene();
    static SolutionStore* solutionStore();

    /// Deletes the parts and removes this process's cache and temporary directories. Nothing may
    /// use the parts afterwards.
    static void clear();

    /// The plug-in of a physics field or a coupling: "<dataDir>/libs/libzarvo2d_plugin_<id>.so",
    /// loaded with Qt's plug-in loader. Only ids of installed module or coupling files are loaded
    /// (see isInstalledPluginId); the library stays loaded for the life of the process. Every call
    /// makes a new interface object (the plug-in class needs a Q_INVOKABLE default constructor),
    /// so that each holder deletes its own.
    /// @param dataDir the data directory; datadir() when empty
    /// @return the plug-in's interface object, owned by the caller; null when the library's root
    ///         object does not implement the interface
    /// @throws ZarvoPluginException "Could not find 'zarvo2d_plugin_%1'" (an id that is no
    ///         installed module or coupling, or no library file), "Could not load
    ///         'zarvo2d_plugin_%1' (%2)" (the loader's error, or a class without an invokable
    ///         constructor)
    static PluginInterface* loadPlugin(const QString& id, const QString& dataDir = QString());
    /// Whether id names a plug-in that may be loaded: lower-case letters, digits and "_" (a
    /// coupling id: two such ids joined by "-"), with a module file "<id>.xml" in
    /// resources/modules (couplings: resources/couplings) of the data directory. Nothing else of
    /// the file system is looked at.
    static bool isInstalledPluginId(const QString& id, const QString& dataDir);

    /// Removes the cache directories that processes no longer running have left beside this
    /// process's one. Directories whose name is no number count as process 0, which never runs;
    /// files are left alone.
    static void removeStaleCacheDirectories();

private:
    /// Removes the stale cache directories, then creates the problem and the scene, fills the
    /// enumeration tables, creates the solution store, the configuration (loaded from the
    /// settings), the log, the memory monitor and the application's Python engine (unless the
    /// process has one already).
    Zarvo2D();

    Config* m_config = nullptr;
    Problem* m_problem = nullptr;
    Scene* m_scene = nullptr;
    SolutionStore* m_solutionStore = nullptr;
    Log* m_log = nullptr;
    MemoryMonitor* m_memoryMonitor = nullptr;
    PythonEngine* m_pythonEngine = nullptr;
};

/// Applies the XSLT 2.0 stylesheet to the XML file (both read as local files) and returns the
/// result; a file that cannot be read or a failing stylesheet gives what the query produced,
/// often an empty text.
QString transformXML(const QString& fileName, const QString& stylesheetFileName);
