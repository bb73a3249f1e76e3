/*
 * Checks the parameter table's values and its side effects on the PETSc back end. Most tests build
 * a local Api, change parameters through set_integral_param_value and then look at
 * PetscPlatform::running() or at the text captured from stdout. The back end's running state is
 * reached through static calls and outlives any one table, so the fixture stops it around each of
 * its tests. The last tests use the global VosmekCommonApi or check the errors for unknown ids.
 */
#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/petsc_platform.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vosmek::Api;
using Vosmek::Exceptions::Exception;
using Vosmek::Solvers::PetscPlatform;

namespace
{

// The table starts and stops the iterative back end (PETSc) as the solver type enters and leaves
// the iterative types, and has it report a new thread count while one of them is selected.
class ApiNotifications : public ::testing::Test
{
protected:
    // Stopping first makes the result independent of what ran earlier in the process; stopping
    // afterwards matters because a test may end with the back end still running.
    void SetUp() override { PetscPlatform::stop(); }
    void TearDown() override { PetscPlatform::stop(); }

    /// What the back end prints while `action` runs.
    static std::string output_of(const std::function<void()>& action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }
    static bool reports(const std::string& text, int threads)
    {
        return text.find("OpenMP threads:" + std::to_string(threads)) != std::string::npos;
    }
};

TEST_F(ApiNotifications, DefaultsThenUserValues)
{
    Api api;
    // Pairs of parameter id and expected default. Id 3 is given as a plain number and must be
    // accepted, unlike 6 and 9, which the unknown-parameter test expects to be rejected.
    const int defaults[][2] = {{Vosmek::ThreadCount, 2},
                               {Vosmek::LinearSolverType, 0},
                               {Vosmek::DirectLinearSolverType, 0},
                               {3, 0},
                               {Vosmek::InitialMeshCheck, 1},
                               {Vosmek::PrintSolverObjects, 1}};
    for (const auto& [id, value] : defaults)
        EXPECT_EQ(api.get_integral_param_value(id), value) << "parameter " << id;
    EXPECT_EQ(output_of([&] { api.set_integral_param_value(Vosmek::InitialMeshCheck, 0); }), "");
    EXPECT_EQ(api.get_integral_param_value(Vosmek::InitialMeshCheck), 0);
    EXPECT_FALSE(PetscPlatform::running());
}

TEST_F(ApiNotifications, EntryOnlyFromDefaultExitOnlyToOtherSolver)
{
    {
        Api api;
        const std::string started =
            output_of([&] { api.set_integral_param_value(Vosmek::LinearSolverType, 1); });
        EXPECT_TRUE(PetscPlatform::running());
        EXPECT_NE(started.find("PETSc platform is initialized"), std::string::npos) << started;
        // Going from 1 to 4 leaves the iterative type, which must stop the back end at once, not
        // at destruction.
        api.set_integral_param_value(Vosmek::LinearSolverType, 4);
        EXPECT_FALSE(PetscPlatform::running());
        // Started by hand while the table holds 4, so that a destructor that stopped it regardless
        // of the solver type would show after the scope.
        PetscPlatform::ensure_started();
    }
    // Destroyed at 4: nothing to leave, so the back end keeps running.
    EXPECT_TRUE(PetscPlatform::running());
}

TEST_F(ApiNotifications, ThreadCountReachesBackendOnlyWhileSelected)
{
    {
        Api api;
        EXPECT_EQ(output_of([&] { api.set_integral_param_value(Vosmek::ThreadCount, 8); }), "");
        EXPECT_EQ(api.get_integral_param_value(Vosmek::ThreadCount), 8);

        // The text is dropped; capturing only keeps the start-up message out of the test log.
        output_of([&] { api.set_integral_param_value(Vosmek::LinearSolverType, 2); });
        EXPECT_TRUE(PetscPlatform::running());
        const std::string changed =
            output_of([&] { api.set_integral_param_value(Vosmek::ThreadCount, 3); });
        EXPECT_TRUE(reports(changed, 3)) << changed;
        // Setting the same value again leaves and re-enters it.
        output_of([&] { api.set_integral_param_value(Vosmek::LinearSolverType, 2); });
        EXPECT_TRUE(PetscPlatform::running());
    }
    EXPECT_FALSE(PetscPlatform::running()); // destruction leaves the value
}

TEST_F(ApiNotifications, CopyNotifiesForItself)
{
    Api original;
    output_of([&] { original.set_integral_param_value(Vosmek::LinearSolverType, 1); });
    // Copied while the solver type is 1, so the copy starts at 1 and its own change to 0 must
    // leave the original at 1.
    Api copy(original);
    copy.set_integral_param_value(Vosmek::LinearSolverType, 0);
    // The copy's change notification reads the copy (solver 0), not the original (solver 1).
    EXPECT_EQ(output_of([&] { copy.set_integral_param_value(Vosmek::ThreadCount, 5); }), "");
    const std::string changed =
        output_of([&] { original.set_integral_param_value(Vosmek::ThreadCount, 6); });
    EXPECT_TRUE(reports(changed, 6)) << changed;
}

// Every consumer reads the count from the one global table.
TEST(Api, BackendThreadCountIsTheTablesCount)
{
    // The global table is shared by the whole process, so the count is put back. The checks are
    // EXPECT, not ASSERT, so a failure still reaches the restoring call.
    const int saved = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 7);
    EXPECT_EQ(PetscPlatform::thread_count(), 7);
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, saved);
    EXPECT_EQ(PetscPlatform::thread_count(), saved);
}

TEST(Api, UnknownParameterFailsOnGetAndSet)
{
    Api api;
    for (int id : {9, -1, 6}) {
        std::string expected = "Wrong Vosmek::Api parameter name:" + std::to_string(id);
        try {
            api.get_integral_param_value(id);
            // Reached only if the call returned without throwing; the failure is not fatal, so the
            // set call and the remaining ids are still tried.
            ADD_FAILURE() << "get " << id;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), expected);
        }
        try {
            api.set_integral_param_value(id, 1);
            ADD_FAILURE() << "set " << id;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}

TEST(Api, GlobalTableStartsAtDefaults)
{
    EXPECT_EQ(Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount), 2);
    EXPECT_EQ(Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::InitialMeshCheck), 1);
}

} // namespace
