#pragma once

namespace Vosmek::Vosmek2D
{

/// Capacity of an assembly list; a list holds at most one entry fewer.
constexpr int V2D_MAX_LOCAL_BASIS_SIZE = 308;

/// The shape functions of one element (or of one of its edges) as a space sees them: for each
/// entry the shape-function index in the shapeset (negative for a constrained edge function), the
/// global DOF (-1 for a value fixed by the Dirichlet lift) and a coefficient.
///
/// Fixed arrays, so that assembly loops allocate nothing per element. A list is a plain value
/// reused by its owner; every fill starts with `clear`.
class AsmList
{
public:
    /// Appends one entry.
    /// @throws Exceptions::Exception (failed assertion "cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1") when
    /// the list already holds V2D_MAX_LOCAL_BASIS_SIZE - 1 entries.
    void add(int idx, int dof, double coef)
    {
        if (!(cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1))
            full();
        this->idx[cnt] = idx;
        this->dof[cnt] = dof;
        this->coef[cnt] = coef;
        cnt++;
    }
    void clear() { cnt = 0; }

    int idx[V2D_MAX_LOCAL_BASIS_SIZE];
    int dof[V2D_MAX_LOCAL_BASIS_SIZE];
    double coef[V2D_MAX_LOCAL_BASIS_SIZE];
    unsigned int cnt = 0;

private:
    /// Throws the failed assertion of a full list.
    [[noreturn]] static void full();
};

} // namespace Vosmek::Vosmek2D
