/*
 * Turns a preconditioner type into settings on a PETSc PC, on two paths that meet in configure.
 * The constructor accepts a type, and make_library_preconditioner later creates a PC that the
 * object holds and sets it up in full; configure_smoother instead changes a PC that belongs to
 * someone else and asks for the reduced set-up. The Chebyshev and saddle-point types are composed
 * from inner PETSc solvers by their own helpers. The saddle-point settings travel through PETSc's
 * global options database, so prefixes keep them apart.
 */
#include "common/solvers/paralution_precond.h"

#include "common/exceptions.h"
#include "common/solvers/petsc_functions.h"

namespace Vosmek::Preconditioners
{

namespace
{

using Solvers::PetscPlatform;
namespace Petsc = Solvers::Petsc;

// The range test relies on the enumerators being contiguous from Jacobi to SaddlePoint; a type
// added outside these ends is rejected, and one added within them also needs a case in configure.
bool known_type(int type)
{
    return type >= Jacobi && type <= SaddlePoint;
}

// The Chebyshev approximate inverse: its degree and the part of the spectrum it covers.
constexpr int chebyshev_degree = 3;
constexpr double chebyshev_spectrum_ratio = 7.0;

// Incomplete LU fill levels standing for the two elimination levels of multi-elimination.
constexpr int multi_elimination_fill_levels = 2;

// Options prefixes of the Schur-complement splits (their inner solvers read options).
constexpr const char* saddle_point_prefix = "vosmek_saddle_";
// The options database is shared by the whole process, so under one common prefix the ParaSails
// entries of the full set-up would also reach the plain split.
constexpr const char* plain_saddle_point_prefix = "vosmek_saddle_plain_";

void check(PetscErrorCode code)
{
    PetscPlatform::check(code, "preconditioner");
}

// Builds keys such as "-vosmek_saddle_fieldsplit_0_pc_type"; the prefix must end in an underscore,
// and a later call with the same key replaces the value.
void set_option(const std::string& prefix, const char* name, const char* value)
{
    check(Petsc::PetscOptionsSetValue(nullptr, ("-" + prefix + name).c_str(), value));
}

void configure_chebyshev(PC pc, Mat op)
{
    PetscPlatform::note_substitute(
        "PETSc: the approximate-inverse Chebyshev preconditioner is a fixed Chebyshev "
        "iteration of degree 3 on the spectrum [lambda_max / 7, lambda_max].");
    // The largest absolute row sum bounds every eigenvalue (Gershgorin).
    PetscReal lambda_max = 0;
    check(Petsc::MatNorm(op, NORM_INFINITY, &lambda_max));
    // A zero matrix has norm 0, which would give an empty interval; 1 keeps the bounds distinct
    // and positive.
    if (lambda_max <= 0)
        lambda_max = 1;
    check(Petsc::PCSetType(pc, PCKSP));
    KSP inner = nullptr;
    check(Petsc::PCKSPGetKSP(pc, &inner));
    check(Petsc::KSPSetType(inner, KSPCHEBYSHEV));
    // PETSc takes the upper bound first: a largest row sum of 14 gives the interval from 2 to 14.
    check(Petsc::KSPChebyshevSetEigenvalues(inner, lambda_max,
                                            lambda_max / chebyshev_spectrum_ratio));
    PC none = nullptr;
    check(Petsc::KSPGetPC(inner, &none));
    check(Petsc::PCSetType(none, PCNONE));
    // With no norm computed, the convergence test skipped and zero tolerances, the iteration runs
    // exactly chebyshev_degree steps. The preconditioner is thus the same linear operator at each
    // application, which outer Krylov methods such as CG rely on.
    check(Petsc::KSPSetNormType(inner, KSP_NORM_NONE));
    check(Petsc::KSPSetConvergenceTest(inner, Petsc::KSPConvergedSkip, nullptr, nullptr));
    check(Petsc::KSPSetTolerances(inner, 0, 0, PETSC_DEFAULT, chebyshev_degree));
}

void configure_saddle_point(PC pc, bool with_setup)
{
    const std::string prefix = with_setup ? saddle_point_prefix : plain_saddle_point_prefix;
    check(Petsc::PCSetType(pc, PCFIELDSPLIT));
    check(Petsc::PCSetOptionsPrefix(pc, prefix.c_str()));
    check(Petsc::PCFieldSplitSetDetectSaddlePoint(pc, PETSC_TRUE));
    if (with_setup) {
        PetscPlatform::note_substitute(
            "PETSc: the diagonal Jacobi saddle-point preconditioner is a block-diagonal Schur "
            "complement split with hypre ParaSails approximate inverses (factored for the "
            "first block).");
        check(Petsc::PCFieldSplitSetType(pc, PC_COMPOSITE_SCHUR));
        check(Petsc::PCFieldSplitSetSchurFactType(pc, PC_FIELDSPLIT_SCHUR_FACT_DIAG));
        check(Petsc::PCFieldSplitSetSchurPre(pc, PC_FIELDSPLIT_SCHUR_PRE_SELFP, nullptr));
        // The inner solvers do not exist until PETSc sets up the split, so their settings are
        // stored as options for them to read then.
        for (const char* block : {"fieldsplit_0_", "fieldsplit_1_"}) {
            const std::string sub = prefix + block;
            set_option(sub, "ksp_type", "preonly");
            set_option(sub, "pc_type", "hypre");
            set_option(sub, "pc_hypre_type", "parasails");
        }
        // SPD selects the factored form, which presumes a symmetric positive definite first block;
        // the Schur block gets the general form.
        set_option(prefix + "fieldsplit_0_", "pc_hypre_parasails_sym", "SPD");
        set_option(prefix + "fieldsplit_1_", "pc_hypre_parasails_sym", "nonsymmetric");
    }
    check(Petsc::PCSetFromOptions(pc));
}

} // namespace

template <typename Scalar>
ParalutionPrecond<Scalar>::ParalutionPrecond(PreconditionerType type) : type(type)
{
    if (!known_type(type))
        throw Exceptions::Exception(
            "A wrong paralution preconditioner type passed to ParalutionPrecond constructor.");
}

template <typename Scalar> ParalutionPrecond<Scalar>::~ParalutionPrecond()
{
    release_petsc_objects();
}

template <typename Scalar> void ParalutionPrecond<Scalar>::release_petsc_objects()
{
    // The null test and reset let this run repeatedly, for instance when PETSc stops and again in
    // the destructor.
    if (pc != nullptr)
        Petsc::PCDestroy(&pc);
    pc = nullptr;
}

template <typename Scalar> _p_PC* ParalutionPrecond<Scalar>::make_library_preconditioner(_p_Mat* op)
{
    release_petsc_objects();
    PetscPlatform::ensure_started();
    check(Petsc::PCCreate(Petsc::comm_self, &pc));
    check(Petsc::PCSetOperators(pc, op, op));
    // The member already holds the PC here, so if configure throws, the next call or the
    // destructor still frees it.
    configure(pc, op, type, true);
    return pc;
}

template <typename Scalar> void ParalutionPrecond<Scalar>::configure_smoother(_p_PC* pc, int type)
{
    // Checked before the cast because the switch in configure has no default and would silently
    // leave the PC as it was.
    if (!known_type(type))
        throw Exceptions::Exception(
            "A wrong preconditioner type passed to ParalutionPrecond constructor.");
    Mat op = nullptr;
    // PCGetOperators lends the matrix without adding a reference, so it must not be destroyed
    // here.
    check(Petsc::PCGetOperators(pc, &op, nullptr));
    configure(pc, op, static_cast<PreconditionerType>(type), false);
}

template <typename Scalar>
void ParalutionPrecond<Scalar>::configure(_p_PC* pc, _p_Mat* op, PreconditionerType type,
                                          bool with_setup)
{
    // In each case PCSetType comes first, since PETSc ignores settings such as fill levels on a PC
    // of another type.
    switch (type) {
    case Jacobi:
        check(Petsc::PCSetType(pc, PCJACOBI));
        break;
    case MultiColoredSGS:
        PetscPlatform::note_substitute("PETSc: multi-coloured symmetric Gauss-Seidel is "
                                       "symmetric SOR with factor 1 in natural order.");
        check(Petsc::PCSetType(pc, PCSOR));
        check(Petsc::PCSORSetSymmetric(pc, SOR_SYMMETRIC_SWEEP));
        check(Petsc::PCSORSetOmega(pc, 1.0));
        break;
    case ILU:
        check(Petsc::PCSetType(pc, PCILU));
        check(Petsc::PCFactorSetLevels(pc, 0));
        break;
    case MultiColoredILU:
        PetscPlatform::note_substitute(
            "PETSc: multi-coloured ILU is ILU without fill in natural order.");
        check(Petsc::PCSetType(pc, PCILU));
        check(Petsc::PCFactorSetLevels(pc, 0));
        break;
    case IC:
        check(Petsc::PCSetType(pc, PCICC));
        check(Petsc::PCFactorSetLevels(pc, 0));
        break;
    case AIChebyshev:
        configure_chebyshev(pc, op);
        break;
    case MultiElimination:
        PetscPlatform::note_substitute(
            "PETSc: multi-elimination ILU is ILU with two levels of fill.");
        check(Petsc::PCSetType(pc, PCILU));
        check(Petsc::PCFactorSetLevels(pc, with_setup ? multi_elimination_fill_levels : 0));
        break;
    case SaddlePoint:
        configure_saddle_point(pc, with_setup);
        break;
    }
}

// The member definitions are visible only in this source, so another Scalar needs its own
// instantiation here to link.
template class ParalutionPrecond<double>;

} // namespace Vosmek::Preconditioners
