/*
 * Connects the Python module to the application's scene and memory monitor through functions that
 * take and return only standard C++ types. Opening and saving turn the UTF-8 name into a QString,
 * handle the problem first and its solution second, and convert the scene's exception on the
 * problem step. The monitor functions take a fresh sample before they read, and
 * throwNativeException picks an exception by exact name.
 */
#include "codrel/zarvo2d_functions.h"

#include "codrel/pythonengine_zarvo.h"
#include "pythonengine.h"
#include "scene.h"
#include "util/global.h"
#include "util/memory_monitor.h"

#include <ios>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace
{

// The scene's failures reach the script as RuntimeError with the scene's message.
void throwAsRuntimeError(const ZarvoException& e)
{
    throw std::runtime_error(e.toString().toStdString());
}

} // namespace

void openFile(const std::string& file, bool withSolution)
{
    const QString fileName = QString::fromStdString(file);
    // Stands before the read and outside the try block: if it throws, the scene has not been
    // touched and the exception leaves unconverted.
    requireReplaceableProblem();
    try {
        Zarvo2D::scene()->readFromFileChecked(fileName);
    } catch (const ZarvoException& e) {
        throwAsRuntimeError(e);
    }
    // Reached only when the problem was read, since throwAsRuntimeError does not return.
    if (withSolution)
        Zarvo2D::scene()->readSolutionFromFile(fileName);
}

void saveFile(const std::string& file, bool withSolution)
{
    const QString fileName = QString::fromStdString(file);
    try {
        // Neither the remembered folder nor the problem's file name changes.
        Zarvo2D::scene()->writeToFile(fileName, false);
    } catch (const ZarvoException& e) {
        throwAsRuntimeError(e);
    }
    if (withSolution || silentMode())
        Zarvo2D::scene()->writeSolutionToFile(fileName);
}

int appTime()
{
    MemoryMonitor* monitor = Zarvo2D::memoryMonitor();
    if (!monitor)
        return 0;
    // A running script keeps the monitor's timer from ticking.
    monitor->sampleNow();
    return monitor->appTime();
}

void memoryUsage(std::vector<int>& time, std::vector<int>& usage)
{
    MemoryMonitor* monitor = Zarvo2D::memoryMonitor();
    if (!monitor)
        return;
    monitor->sampleNow();
    // Samples are appended: whatever the caller's vectors already hold stays in front, and without
    // a monitor both remain as they were.
    for (int sample : monitor->memoryTime())
        time.push_back(sample);
    for (int sample : monitor->memoryUsage())
        usage.push_back(sample);
}

void throwNativeException(const std::string& kind)
{
    const std::string text = "native " + kind;
    // bad_alloc and bad_cast take no text, so the message built above goes unused for them.
    if (kind == "bad_alloc")
        throw std::bad_alloc();
    if (kind == "bad_cast")
        throw std::bad_cast();
    if (kind == "domain_error")
        throw std::domain_error(text);
    if (kind == "invalid_argument")
        throw std::invalid_argument(text);
    if (kind == "ios_base_failure")
        throw std::ios_base::failure(text);
    if (kind == "out_of_range")
        throw std::out_of_range(text);
    if (kind == "overflow_error")
        throw std::overflow_error(text);
    if (kind == "range_error")
        throw std::range_error(text);
    if (kind == "underflow_error")
        throw std::underflow_error(text);
    if (kind == "logic_error")
        throw std::logic_error(text);
    if (kind == "runtime_error")
        throw std::runtime_error(text);
    // Throws a std::size_t, for example 3 for "foo", which a handler for std::exception does not
    // catch.
    throw kind.size();
}
