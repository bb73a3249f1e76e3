/*
 * Reads and writes four solver settings in the application's shared configuration, converting
 * between its stored values and plain C++ types. The setters for the thread count, the cache size
 * and the export format test the value first and throw before storing, so a refused call leaves
 * the old setting in place. Nothing is cached here, so each getter returns what the configuration
 * holds at that moment.
 */
#include "codrel/pyoptions.h"

#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"

#include <QCoreApplication>
#include <omp.h>
#include <stdexcept>

namespace
{

Config* config()
{
    return Zarvo2D::configComputer();
}

// The texts of this file, in the translation context "PyOptions".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PyOptions)
};

} // namespace

int PyOptions::getNumberOfThreads() const
{
    return config()->value(Config::Config_NumberOfThreads).toInt();
}

void PyOptions::setNumberOfThreads(int threads)
{
    const int maximum = omp_get_max_threads();
    if (!Config::range(Config::Config_NumberOfThreads).contains(threads))
        throw std::out_of_range(
            QCoreApplication::translate("PyOptions", "Number of threads is out of range (1 - %1).")
                .arg(maximum)
                .toStdString());
    config()->setValue(Config::Config_NumberOfThreads, threads);
}

int PyOptions::getCacheSize() const
{
    return config()->value(Config::Config_CacheSize).toInt();
}

void PyOptions::setCacheSize(int size)
{
    if (!Config::range(Config::Config_CacheSize).contains(size))
        throw std::out_of_range(Text::tr("Cache size is out of range (2 - 50).").toStdString());
    config()->setValue(Config::Config_CacheSize, size);
}

bool PyOptions::getSaveMatrixRHS() const
{
    return config()->value(Config::Config_LinearSystemSave).toBool();
}

void PyOptions::setSaveMatrixRHS(bool save)
{
    config()->setValue(Config::Config_LinearSystemSave, save);
}

std::string PyOptions::getDumpFormat() const
{
    // The configuration holds the format as an int, the form setDumpFormat stores, so it is cast
    // back to the enum before its key is looked up.
    const auto format = static_cast<Vosmek::Algebra::MatrixExportFormat>(
        config()->value(Config::Config_LinearSystemFormat).toInt());
    return dumpFormatToStringKey(format).toStdString();
}

void PyOptions::setDumpFormat(const std::string& format)
{
    const QString key = QString::fromStdString(format);
    // The key must be known before dumpFormatFromStringKey converts it, so an unknown one throws
    // with the list of valid keys.
    if (!dumpFormatStringKeys().contains(key))
        throw std::invalid_argument(
            QCoreApplication::translate("PyOptions", "Invalid argument. Valid keys: %1")
                .arg(stringListToString(dumpFormatStringKeys()))
                .toStdString());
    config()->setValue(Config::Config_LinearSystemFormat, int(dumpFormatFromStringKey(key)));
}
