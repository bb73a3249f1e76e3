/*
 * Builds a zip archive from pairs of name and content, in list order, for tests that need an
 * archive as input.
 */
#pragma once

// Zip archives of given entries, written as another program might write them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using ZipEntries = QList<QPair<QString, QByteArray>>;

inline void writeZip(const QString& archive, const ZipEntries& entries)
{
    QuaZip zip(archive);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, content] : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(content);
        // Each entry is closed before the next opens, as QuaZip writes one entry at a time.
        file.close();
    }
    zip.close();
}
