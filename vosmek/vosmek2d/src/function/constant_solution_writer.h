#pragma once

namespace Vosmek::Vosmek2D
{

/// Writes the short file forms of a constant exact solution: the marker that the solution is
/// exact, its one or two constant values and the number of components, with no element data.
class ConstantSolutionWriter
{
public:
    /// The XML document (root `solution` of namespace "XMLSolution", not pretty-printed).
    /// @param values the constant (scalar) or the x- and y-constants (vector).
    /// @param components 1 or 2.
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written or the
    /// XML library fails (its message is carried).
    static void save_xml(const char* filename, const double* values, int components);
    /// The BSON document.
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written.
    static void save_bson(const char* filename, const double* values, int components);
};

} // namespace Vosmek::Vosmek2D
