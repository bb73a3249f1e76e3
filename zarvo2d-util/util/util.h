#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

/// The version text "major.minor.sub.YYYYMMDD"; month and day always take two digits.
QString versionString(int major, int minor, int sub, int year, int month, int day);
/// The version of this build.
QString versionString();

/// The maker's web domain: organisation name and domain of both programs, which decide (with the
/// application name) where their settings are kept. A setting of the build.
QString organizationDomain();

/// @name Directories
/// The data directory: the program's directory when it holds the resources, else that directory
/// followed by "/../share/zarvo2d" (not normalised). Worked out at every call. When neither holds
/// them, writes the critical message "Datadir not found." and ends the process with exit code 1.
QString datadir();
/// The data directory that belongs to a program in programDir, as datadir() decides it, or a null
/// text when there is none.
QString datadirFrom(const QString& programDir);

/// This process's temporary directory "<system temp>/zarvo2d/<pid>", created again whenever it is
/// missing. It is private to the user (mode 0700). When it cannot be made safe (it is a symbolic
/// link, belongs to another user, or cannot be created), writes a critical message naming the
/// reason and ends the process with exit code 1: temporary files never go where others can reach.
QString tempProblemDir();
/// Makes dir (of the form ".../zarvo2d/<pid>") a private directory of this user: its parent is
/// created shared (mode 1777, like the system temporary directory) when missing, and must be a real
/// directory that others cannot rename entries in (not writable by them, or sticky); dir itself is
/// created with mode 0700, or, when it exists, must be a real directory of this user and is set to
/// 0700. @return true when dir is ready; otherwise false with the reason in error.
bool preparePrivateDirectory(const QString& dir, QString* error);
/// This process's cache directory "<cache location>/cache/<pid>", created whenever it is missing.
QString cacheProblemDir();
/// The user's data directory "<data location>/zarvo2d/", created whenever it is missing.
QString userDataDir();
/// The temporary problem file: tempProblemDir() followed by "/temp" (callers add the extension).
QString tempProblemFileName();
/// The path unchanged: this platform has no short file names.
QString compatibleFilename(const QString& fileName);

/// @name Whole files
/// The whole text file (line ends normalised to line feeds); a null text when it cannot be opened,
/// an empty non-null text for an empty file.
QString readFileContent(const QString& fileName);
/// The whole file as bytes; a null array when it cannot be opened, an empty non-null one for an
/// empty file.
QByteArray readFileContentByteArray(const QString& fileName);
/// Replaces the file's content by the text, line ends as they stand.
/// @return true on success; on failure logs a warning naming the file and returns false.
bool writeStringContent(const QString& fileName, QString content);
/// The same, the text given by pointer (a null pointer fails).
bool writeStringContent(const QString& fileName, const QString* content);
/// Replaces the file's content by the bytes. @return as writeStringContent.
bool writeStringContentByteArray(const QString& fileName, QByteArray content);
/// Appends the text and a line end to the file, creating it when missing.
/// @return as writeStringContent.
bool appendToFile(const QString& fileName, const QString& str);

/// Removes the directory with everything in it. Hidden entries are kept (and so is the directory
/// that holds them); symbolic links inside are removed, never followed.
/// @return true when the removal failed (the directory is wholly or partly left), false when it
/// was removed or did not exist.
bool removeDirectory(const QString& str);

/// @name Small helpers
/// The non-empty items joined by ", ".
QString stringListToString(const QStringList& list);
/// The time of day of a duration in milliseconds, whole days dropped.
QTime milisecondsToTime(int ms);
/// Blocks the calling thread for the given number of milliseconds.
void msleep(unsigned long msecs);
