#pragma once

#include "pythonengine.h"

#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>

class PostVosmek;
class PythonScriptingConsole;
class SceneViewMesh;
class SceneViewParticleTracing;
class SceneViewPost2D;
class SceneViewPost3D;
class SceneViewPreprocessor;

/// The application's Python engine: the engine library's interpreter with the module zarvo2d,
/// the application's function file and the problem's start-up script, which runs before every
/// script and every expression.
///
/// The views and the post-processing state that scripts act on are borrowed from the main
/// window, which sets them before any script runs; the engine never deletes them.
class PythonEngineZarvo : public PythonEngine
{
    Q_OBJECT

public:
    /// Registers zarvo2d as a built-in module; the interpreter is not started yet (that is
    /// createPythonEngine's job).
    PythonEngineZarvo();

    SceneViewPreprocessor* sceneViewPreprocessor() const { return m_sceneViewPreprocessor; }
    void setSceneViewPreprocessor(SceneViewPreprocessor* view) { m_sceneViewPreprocessor = view; }
    SceneViewMesh* sceneViewMesh() const { return m_sceneViewMesh; }
    void setSceneViewMesh(SceneViewMesh* view) { m_sceneViewMesh = view; }
    SceneViewPost2D* sceneViewPost2D() const { return m_sceneViewPost2D; }
    void setSceneViewPost2D(SceneViewPost2D* view) { m_sceneViewPost2D = view; }
    SceneViewPost3D* sceneViewPost3D() const { return m_sceneViewPost3D; }
    void setSceneViewPost3D(SceneViewPost3D* view) { m_sceneViewPost3D = view; }
    SceneViewParticleTracing* sceneViewParticleTracing() const
    {
        return m_sceneViewParticleTracing;
    }
    void setSceneViewParticleTracing(SceneViewParticleTracing* view)
    {
        m_sceneViewParticleTracing = view;
    }
    PostVosmek* postVosmek() const { return m_postVosmek; }
    void setPostVosmek(PostVosmek* postVosmek) { m_postVosmek = postVosmek; }
    void setConsole(PythonScriptingConsole* console) { m_console = console; }

    /// Asked before a script replaces or clears the open problem (problem(clear=True),
    /// open_file), whichever road the script came by; true lets the script go on. The main window
    /// asks its user about unsaved changes; without a query (no window) scripts always go on.
    using ReplaceProblemQuery = std::function<bool()>;
    void setReplaceProblemQuery(ReplaceProblemQuery query)
    {
        m_replaceProblemQuery = std::move(query);
    }
    bool mayReplaceProblem() const { return !m_replaceProblemQuery || m_replaceProblemQuery(); }
    void resetConsole() { m_console = nullptr; }

    /// The values of a material function over [from, to] at count equidistant points, for the
    /// material dialogs' charts. function defines zarvo2d_material(t) in Python; an empty text
    /// leaves both vectors untouched. Afterwards keys and values have equal lengths, or both are
    /// empty (a failing function, count below 2).
    void materialValues(const QString& function, double from, double to, QVector<double>* keys,
                        QVector<double>* values, int count);
    /// The names of the scenarios of the data folder's test package test_suite; empty when the
    /// package cannot be imported.
    QStringList testSuiteScenarios();

    /// While an object of this kind lives, expressions and scripts of the calling thread run
    /// without the start-up script: the names it defined at its last run stay in the dictionary.
    /// An input that evaluates at every keystroke runs the script once per edit, not per key.
    class StartupScriptSkip
    {
    public:
        StartupScriptSkip();
        ~StartupScriptSkip();
        StartupScriptSkip(const StartupScriptSkip&) = delete;
        StartupScriptSkip& operator=(const StartupScriptSkip&) = delete;

    private:
        bool m_previous;
    };

public slots:
    /// Asks a running mesh or solve to stop, then interrupts the running script.
    void abortScript() override;

protected:
    /// The engine library's module, then zarvo2d.
    void addCustomExtensions() override;
    /// The application's function file resources/python/functions_zarvo2d.py.
    void addCustomFunctions() override;
    /// Runs the start-up script in the engine's dictionary. Once per script or expression: an
    /// evaluation that the start-up script itself causes does not run it again, and two threads
    /// never run it at the same time. Its errors are not reported.
    void runPythonHeader() override;

private:
    SceneViewPreprocessor* m_sceneViewPreprocessor = nullptr;
    SceneViewMesh* m_sceneViewMesh = nullptr;
    SceneViewPost2D* m_sceneViewPost2D = nullptr;
    SceneViewPost3D* m_sceneViewPost3D = nullptr;
    SceneViewParticleTracing* m_sceneViewParticleTracing = nullptr;
    PostVosmek* m_postVosmek = nullptr;
    PythonScriptingConsole* m_console = nullptr;
    ReplaceProblemQuery m_replaceProblemQuery;
};

/// The process's engine as the application's engine; null before createPythonEngine() or when
/// the process's engine is a plain one.
PythonEngineZarvo* currentPythonEngineZarvo();

/// For the script operations that replace or clear the open problem: throws std::runtime_error
/// when the application's engine was told to keep it (the user refused to lose its changes).
void requireReplaceableProblem();
