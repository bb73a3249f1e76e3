#pragma once

#include <cstddef>
#include <mutex>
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
    /// @throws ZarvoException naming the value and the point where an evaluation fails
    void evaluateRequested(double time);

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
