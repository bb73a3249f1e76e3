#pragma once

namespace Vosmek::Solvers
{

/// While one of these lives, the OpenMP parallel regions that the calling thread starts run on
/// that thread alone; the last one to go restores the nesting it found. A library that starts
/// its own regions (CHOLMOD's supernodal factorization does, with up to four threads each) then
/// neither wakes a team whose waiting threads spin on cores the assembly and other programs need,
/// nor pays for a team of one: a region started outside any parallel region runs as a plain call
/// of its body, which the body cannot tell from a team of one (thread 0 of 1). libgomp sets up
/// and frees a team even for one thread, about a third of a microsecond per region, and CHOLMOD
/// starts several per pair of supernodes: some ten thousand in the factorizations of an hp run.
///
/// Regions started inside a parallel region still get their team (of one).
class CallingThreadRegions
{
public:
    CallingThreadRegions();
    ~CallingThreadRegions();
    CallingThreadRegions(const CallingThreadRegions&) = delete;
    CallingThreadRegions& operator=(const CallingThreadRegions&) = delete;

    /// Whether one of these lives on the calling thread.
    static bool active();

private:
    int levels;
};

} // namespace Vosmek::Solvers
