/*
 * Grows, counts and empties two parallel lists in which equal indices pair a component's space
 * with its solution.
 */
#include "vosmek2d/solutiontypes.h"

template <typename Scalar>
void MultiArray<Scalar>::append(Vosmek::Vosmek2D::SpaceSharedPtr<Scalar> space,
                                Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar> solution)
{
    m_spaces.push_back(space);
    m_solutions.push_back(solution);
}

template <typename Scalar>
void MultiArray<Scalar>::append(const Spaces& spaces, const Solutions& solutions)
{
    VOSMEK_ASSERT(spaces.size() == solutions.size());
    for (std::size_t i = 0; i < spaces.size(); i++)
        append(spaces[i], solutions[i]);
}

template <typename Scalar> int MultiArray<Scalar>::size() const
{
    // The non-const accessors let callers change one list alone, so the pairing is checked here
    // again.
    VOSMEK_ASSERT(m_solutions.size() == m_spaces.size());
    return static_cast<int>(m_solutions.size());
}

template <typename Scalar> void MultiArray<Scalar>::clear()
{
    m_spaces.clear();
    m_solutions.clear();
}

// The member bodies are visible only here, so another scalar type needs its own instantiation to
// link.
template class MultiArray<double>;
