#pragma once

// A temporary data folder holding the test plug-in "poisson" (libs/libzarvo2d_plugin_poisson.so)
// and its module file (resources/modules/poisson.xml), removed at the end of scope.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PluginDataFolder
{
public:
    PluginDataFolder()
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir().mkpath(modulesFolder());
        QDir().mkpath(librariesFolder());
        QDir().mkpath(path() + "/resources/couplings");
        addModule("poisson", QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
        EXPECT_TRUE(
            QFile::copy(ZARVO_TEST_PLUGIN, librariesFolder() + "/libzarvo2d_plugin_poisson.so"));
    }

    QString path() const { return m_dir.path(); }
    QString modulesFolder() const { return path() + "/resources/modules"; }
    QString librariesFolder() const { return path() + "/libs"; }

    /// Copies a file into the module folder as <id>.xml.
    void addModule(const QString& id, const QString& source) const
    {
        EXPECT_TRUE(QFile::copy(source, modulesFolder() + "/" + id + ".xml"));
    }
    /// The test plug-in once more under another id, with a copy of its module file.
    void addPluginCopy(const QString& id) const
    {
        addModule(id, QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
        EXPECT_TRUE(
            QFile::copy(ZARVO_TEST_PLUGIN, librariesFolder() + "/libzarvo2d_plugin_" + id + ".so"));
    }
    /// Writes a text into the module folder as <id>.xml.
    void writeModule(const QString& id, const QByteArray& text) const
    {
        QFile file(modulesFolder() + "/" + id + ".xml");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir m_dir;
};
