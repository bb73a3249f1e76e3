#pragma once

#include <string>

namespace Vosmek::Vosmek2D::Mixins
{

/// The thread count of parallel assembly, taken from the common parameter table when the object
/// is constructed.
class Parallel
{
public:
    Parallel(const Parallel& other) = default;
    Parallel& operator=(const Parallel& other) = default;
    virtual ~Parallel() = default;

    int get_num_threads() const { return num_threads; }

protected:
    /// Reads the thread count once; a count below 1 is taken as 1.
    Parallel();

    /// Threads of the parallel regions, at least 1.
    int num_threads;
    /// The message of an exception caught inside a parallel region, rethrown after it.
    std::string exception_message_caught_in_parallel_block;
};

/// The switch that makes XML readers validate their documents against the schemas.
class XMLParsing
{
public:
    XMLParsing(const XMLParsing& other) = default;
    XMLParsing& operator=(const XMLParsing& other) = default;
    virtual ~XMLParsing() = default;

    /// Validate documents against the schemas when reading (off by default).
    void set_validation(bool to_set) { validate = to_set; }
    bool get_validation() const { return validate; }

protected:
    XMLParsing() = default;

    bool validate = false;
};

} // namespace Vosmek::Vosmek2D::Mixins
