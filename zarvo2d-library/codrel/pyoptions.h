#pragma once

#include <string>

/// The computer-wide solver settings that scripts change through zarvo2d.options: the number of
/// threads, the solution cache size and the saving of linear systems. Every instance reads and
/// writes the one configuration of the application (Zarvo2D::configComputer); it keeps nothing.
/// Changes stay in memory; saving the configuration is the configuration's own business.
class PyOptions
{
public:
    /// "Config_NumberOfThreads".
    int getNumberOfThreads() const;
    /// @throws std::out_of_range "Number of threads is out of range (1 - %1)." with the OpenMP
    ///         maximum at the time of the call
    void setNumberOfThreads(int threads);

    /// "Config_CacheSize".
    int getCacheSize() const;
    /// @throws std::out_of_range "Cache size is out of range (2 - 50)."
    void setCacheSize(int size);

    /// "Config_LinearSystemSave".
    bool getSaveMatrixRHS() const;
    void setSaveMatrixRHS(bool save);

    /// The key of the export format under "Config_LinearSystemFormat"; empty for a format without
    /// a key.
    std::string getDumpFormat() const;
    /// @param format a key of dumpFormatStringKeys(), compared with case
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setDumpFormat(const std::string& format);
};
