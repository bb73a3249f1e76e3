#pragma once

#include <cstddef>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

class Value;

/// The numbers of material values typed in the coordinates (and the time) at the points where an
/// assembly reads them. Python never runs on the assembly threads, so the points are learnt
/// first: while collecting, an assembly asks for its points and reads zeros; the thread that
/// solves then evaluates every point asked for (evaluateRequested), and the assemblies that
/// follow read the numbers. The points of an assembly depend only on the spaces and the forms,
/// so a dry assembly of each kind (matrix and right-hand side, either alone) asks for all of
/// them.
///
/// The values are borrowed from the field's materials and must outlive the numbers.
class CoordinateValues
{
public:
    CoordinateValues() = default;
    CoordinateValues(const CoordinateValues&) = delete;
    CoordinateValues& operator=(const CoordinateValues&) = delete;

    /// While collecting, values() writes zeros and remembers the points it has no number of.
    void setCollecting(bool collecting) { m_collecting = collecting; }
    bool isCollecting() const { return m_collecting; }

    /// The value's numbers at n points (x, y), into result; may run on several threads at once.
    /// @throws Vosmek::Exceptions::Exception when not collecting and a point has no number (an
    ///         assembly whose points no dry assembly asked for)
    void values(const Value& value, int n, const double* x, const double* y, double* result) const;

    /// Evaluates every point asked for since the last call, at the time, on the calling thread
    /// (which holds the Python engine); the numbers stay until the object goes.
    /// @return the number of points evaluated (0: no point asked for lacked a number)
    /// @throws ZarvoException naming the value and the point where an evaluation fails
    std::size_t evaluateRequested(double time);

    /// The number of points with a number.
    std::size_t size() const { return m_numbers.size(); }

    /// Marks the numbers as read by some assembly, so that the thread that solves collects and
    /// evaluates them before it assembles; stays set for the object's life.
    void setNeeded() { m_needed = true; }
    bool isNeeded() const { return m_needed; }

    /// Forgets every number and every point asked for (the values may have changed since, or
    /// the time they are read at).
    void clear();

private:
    struct Key {
        const Value* value;
        double x;
        double y;
        bool operator==(const Key& other) const
        {
            return value == other.value && x == other.x && y == other.y;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    /// Written only between assemblies.
    std::unordered_map<Key, double, KeyHash> m_numbers;
    bool m_collecting = false;
    bool m_needed = false;
    mutable std::mutex m_requestMutex;
    mutable std::vector<Key> m_requested;
};

/// A post-processing function (a view filter) whose numbers at its points read values typed in
/// the coordinates: whoever runs it on several threads runs it through readingPoints.
class ReadsCoordinateValues
{
public:
    virtual ~ReadsCoordinateValues() = default;
    /// The numbers it reads; null where it reads no value at its points.
    virtual CoordinateValues* coordinateValues() const = 0;
};

/// Runs `pass` (a calculation on several threads whose functions read the given numbers) so that
/// every value in the coordinates it reads has its numbers: once where no numbers are given;
/// otherwise a dry pass that asks for the points it lacks numbers of (reading zeros there), the
/// evaluation of those points at the time on the calling thread (which may run Python), and,
/// where it asked for some, the pass that counts. The points of a pass must not depend on the
/// numbers read, as those of an integral or of a uniformly refined view do not. Numbers null in
/// the list are skipped.
/// @return what the last pass returns
/// @throws what a pass throws (the numbers stop collecting first); ZarvoException as
///         CoordinateValues::evaluateRequested
template <class Pass>
auto readingPoints(const std::vector<CoordinateValues*>& numbers, double time, Pass pass)
    -> decltype(pass())
{
    using Result = decltype(pass());
    std::vector<CoordinateValues*> read;
    for (CoordinateValues* values : numbers)
        if (values)
            read.push_back(values);
    if (read.empty())
        return pass();
    const auto collect = [&](bool collecting) {
        for (CoordinateValues* values : read)
            values->setCollecting(collecting);
    };
    // Evaluates what the dry pass asked for; whether it asked for anything.
    const auto evaluate = [&]() {
        collect(false);
        std::size_t evaluated = 0;
        for (CoordinateValues* values : read)
            evaluated += values->evaluateRequested(time);
        return evaluated > 0;
    };
    collect(true);
    try {
        if constexpr (std::is_void_v<Result>) {
            pass();
            if (!evaluate())
                return;
        } else {
            Result dry = pass();
            if (!evaluate())
                return dry;
        }
    } catch (...) {
        collect(false);
        throw;
    }
    return pass();
}
