#pragma once

#include "pythonengine.h"

#include <QSet>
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
/// window, which sets them when it is made (before any script runs from it, or when a script run
/// without a window first needs a view); the engine never deletes them.
class PythonEngineZarvo : public PythonEngine
{
    Q_OBJECT

public:
    /// Registers zarvo2d as a built-in module; the interpreter is not started yet (that is
    /// createPythonEngine's job).
    PythonEngineZarvo();

    /// @name The views and the post-processing state that scripts act on
    /// Each getter first has them made by the views provider when there are none yet (a script
    /// run without a window makes them when it first needs one); null without a provider.
    SceneViewPreprocessor* sceneViewPreprocessor() const
    {
        provideViews();
        return m_sceneViewPreprocessor;
    }
    void setSceneViewPreprocessor(SceneViewPreprocessor* view) { m_sceneViewPreprocessor = view; }
    SceneViewMesh* sceneViewMesh() const
    {
        provideViews();
        return m_sceneViewMesh;
    }
    void setSceneViewMesh(SceneViewMesh* view) { m_sceneViewMesh = view; }
    SceneViewPost2D* sceneViewPost2D() const
    {
        provideViews();
        return m_sceneViewPost2D;
    }
    void setSceneViewPost2D(SceneViewPost2D* view) { m_sceneViewPost2D = view; }
    SceneViewPost3D* sceneViewPost3D() const
    {
        provideViews();
        return m_sceneViewPost3D;
    }
    void setSceneViewPost3D(SceneViewPost3D* view) { m_sceneViewPost3D = view; }
    SceneViewParticleTracing* sceneViewParticleTracing() const
    {
        provideViews();
        return m_sceneViewParticleTracing;
    }
    void setSceneViewParticleTracing(SceneViewParticleTracing* view)
    {
        m_sceneViewParticleTracing = view;
    }
    PostVosmek* postVosmek() const
    {
        provideViews();
        return m_postVosmek;
    }
    void setPostVosmek(PostVosmek* postVosmek) { m_postVosmek = postVosmek; }
    /// Whether the views exist (the main window has set them); what only follows a script in
    /// the views (a redraw, the editor's mode) asks this first and never has them made.
    bool hasViews() const { return m_postVosmek != nullptr; }
    /// Makes the views (and sets them with the setters above) when a getter first finds none;
    /// called once. An empty function: no views are made.
    using ViewsProvider = std::function<void()>;
    void setViewsProvider(ViewsProvider provider) { m_viewsProvider = std::move(provider); }
    void setConsole(PythonScriptingConsole* console) { m_console = console; }

    /// Asked before a script replaces or clears the open problem (problem(clear=True),
    /// open_file), whichever road the script came by; true lets the script go on. The main window
    /// asks its user about unsaved changes; without a query (no window) scripts always go on.
    using ReplaceProblemQuery = std::function<bool()>;
    void setReplaceProblemQuery(ReplaceProblemQuery query)
    {
        m_replaceProblemQuery = std::move(query);
    }
    /// Whether the problem may go: while questions may wait for the user, the query's answer; else
    /// only where it has no unsaved changes (the unsaved-changes query).
    bool mayReplaceProblem() const
    {
        if (!m_mayAskUser)
            return !m_unsavedChangesQuery || !m_unsavedChangesQuery();
        return !m_replaceProblemQuery || m_replaceProblemQuery();
    }
    /// Whether the problem has changes that are not saved; the main window tells.
    using UnsavedChangesQuery = std::function<bool()>;
    void setUnsavedChangesQuery(UnsavedChangesQuery query)
    {
        m_unsavedChangesQuery = std::move(query);
    }
    /// Whether what runs now may wait for an answer of the user (a dialog); false while a request
    /// of the script server runs, whose client waits for its reply: questions are then answered
    /// the safe way without asking.
    void setMayAskUser(bool mayAsk) { m_mayAskUser = mayAsk; }
    bool mayAskUser() const { return m_mayAskUser; }
    void resetConsole() { m_console = nullptr; }

    /// Asked before the start-up script of a problem file that the window opens runs, with the
    /// file's name and the script; true lets it run. The main window asks its user; without a
    /// query (no window) a file's script runs, as the program's user started it.
    using StartupScriptQuery = std::function<bool(const QString& fileName, const QString& script)>;
    void setStartupScriptQuery(StartupScriptQuery query)
    {
        m_startupScriptQuery = std::move(query);
    }
    /// Decides, for a problem file being opened, whether its start-up script may run: one opened
    /// while a script runs (open_file, -s, the script server: the user's own code) or without a
    /// query runs; otherwise the query decides, once per script the user agreed to. A script the
    /// user refused is kept in the problem but never run, and values cannot use its names, until
    /// the user agrees to it or types it. @return whether the script may run
    bool approveStartupScript(const QString& fileName, const QString& script);
    /// The user's own start-up script (typed in the problem panel): it may run.
    void trustStartupScript(const QString& script);
    /// Whether the script may run: every script but one the user refused to run.
    bool isStartupScriptTrusted(const QString& script) const;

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
    /// The names of the problem's start-up script for the values: the script, when it may run,
    /// runs once in a namespace of its own whenever its text changes.
    void prepareValueNames() override;

private:
    void provideViews() const
    {
        if (!m_postVosmek && m_viewsProvider) {
            const ViewsProvider provider = std::move(m_viewsProvider);
            m_viewsProvider = nullptr;
            provider();
        }
    }

    SceneViewPreprocessor* m_sceneViewPreprocessor = nullptr;
    SceneViewMesh* m_sceneViewMesh = nullptr;
    SceneViewPost2D* m_sceneViewPost2D = nullptr;
    SceneViewPost3D* m_sceneViewPost3D = nullptr;
    SceneViewParticleTracing* m_sceneViewParticleTracing = nullptr;
    PostVosmek* m_postVosmek = nullptr;
    // Called by the first getter that finds no views, then dropped.
    mutable ViewsProvider m_viewsProvider;
    PythonScriptingConsole* m_console = nullptr;
    ReplaceProblemQuery m_replaceProblemQuery;
    StartupScriptQuery m_startupScriptQuery;
    UnsavedChangesQuery m_unsavedChangesQuery;
    bool m_mayAskUser = true;
    // The start-up scripts (their texts) the user agreed to run, and those they refused.
    QSet<QString> m_agreedStartupScripts;
    QSet<QString> m_refusedStartupScripts;
    // The script whose names the values know, and whether they are set at all.
    QString m_valueNamesScript;
    bool m_valueNamesSet = false;
};

/// The process's engine as the application's engine; null before createPythonEngine() or when
/// the process's engine is a plain one.
PythonEngineZarvo* currentPythonEngineZarvo();

/// For the script operations that replace or clear the open problem: throws std::runtime_error
/// when the application's engine was told to keep it (the user refused to lose its changes).
void requireReplaceableProblem();
