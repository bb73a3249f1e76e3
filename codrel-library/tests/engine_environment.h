#pragma once

// One interpreter per test program: a widget application, a private settings store and the
// process's engine, made before the first test and finalised after the last.

#include "pythonengine.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "codrel_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        QCoreApplication::setApplicationVersion("3.1.0.20261217");
        QCoreApplication::setOrganizationName("Zarvo2D-tests");

        ASSERT_TRUE(m_settings.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());

        m_engine = std::make_unique<PythonEngine>();
        createPythonEngine(m_engine.get());
    }

    void TearDown() override
    {
        m_engine.reset();
        m_application.reset();
    }

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<PythonEngine> m_engine;
};

inline const ::testing::Environment* const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
