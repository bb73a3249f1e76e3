#pragma once

// The application's objects for a test program: a widget application with a private settings
// store, and the Zarvo2D singleton (configuration, log, memory monitor, problem, Python engine),
// made before the first test and kept to the end.

#include "util/global.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class AppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "zarvo2d_library_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        QCoreApplication::setOrganizationName("zarvo2d-tests");
        // Cache and data folders of the tests, apart from the user's.
        QStandardPaths::setTestModeEnabled(true);

        ASSERT_TRUE(m_settings.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());

        Zarvo2D::createSingleton();
    }

    void TearDown() override
    {
        Zarvo2D::clear();
        m_application.reset();
    }

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QApplication> m_application;
};

inline const ::testing::Environment* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
