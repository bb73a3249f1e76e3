#pragma once

// The application's objects for a scripting test program: a widget application with private
// settings, data and cache folders, the application's Python engine and the Zarvo2D singleton,
// made before the first test and kept to the end. The program runs from a data folder of its own
// that holds the test plug-in as module "poisson".
//
// py() evaluates Python in the engine's dictionary, where the module is bound as zarvo2d.

#include "codrel/pythonengine_zarvo.h"
#include "python_statements.h"
#include "pythoninclude.h"
#include "util/global.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ScriptEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Qt's test locations lie below the home folder: one of its own keeps the user data
        // (the runner's result files, say) apart from other test programs running meanwhile.
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "zarvo2d_scripting_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        QCoreApplication::setOrganizationName("zarvo2d-tests");
        QStandardPaths::setTestModeEnabled(true);

        ASSERT_TRUE(m_settings.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());

        s_engine = new PythonEngineZarvo();
        createPythonEngine(s_engine);
        Zarvo2D::createSingleton();
    }

    void TearDown() override
    {
        Zarvo2D::clear();
        m_application.reset();
    }

    static PythonEngineZarvo* engine() { return s_engine; }

private:
    // The engine lives to the end of the process, like the application's.
    inline static PythonEngineZarvo* s_engine = nullptr;
    QTemporaryDir m_settings;
    QTemporaryDir m_home;
    std::unique_ptr<QApplication> m_application;
};

inline const ::testing::Environment* const scriptEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

/// The value of one expression, as py() gives it.
inline std::string pyValue(const std::string& expression)
{
    return py("", expression);
}

/// The value of one expression as a number: NaN, and a test failure with the answer, when it
/// is none.
inline double pyNumber(const std::string& expression)
{
    const std::string answer = pyValue(expression);
    try {
        return std::stod(answer);
    } catch (const std::exception&) {
        ADD_FAILURE() << expression << ": " << answer;
        return std::nan("");
    }
}
