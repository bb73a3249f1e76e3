#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/petsc_platform.h"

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
    void SetUp() override
    {
        PetscPlatform::stop();
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        ::testing::internal::GetCapturedStdout();
        PetscPlatform::stop();
    }
    /// What the back end printed since the last call.
    static std::string printed()
    {
        std::string text = ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        return text;
    }
    static bool reported(const std::string& text, int threads)
    {
        return text.find("OpenMP threads:" + std::to_string(threads)) != std::string::npos;
    }
};

TEST_F(ApiNotifications, DefaultsThenUserValues)
{
    Api api;
    const int defaults[][2] = {{Vosmek::ThreadCount, 2},
                               {Vosmek::LinearSolverType, 0},
                               {Vosmek::DirectLinearSolverType, 0},
                               {3, 0},
                               {Vosmek::InitialMeshCheck, 1},
                               {Vosmek::PrintSolverObjects, 1}};
    for (const auto& [id, value] : defaults)
        EXPECT_EQ(api.get_integral_param_value(id), value) << "parameter " << id;
    api.set_integral_param_value(Vosmek::InitialMeshCheck, 0);
    EXPECT_EQ(api.get_integral_param_value(Vosmek::InitialMeshCheck), 0);
    EXPECT_FALSE(PetscPlatform::running());
    EXPECT_EQ(printed(), "");
}

TEST_F(ApiNotifications, EntryOnlyFromDefaultExitOnlyToOtherSolver)
{
    {
        Api api;
        api.set_integral_param_value(Vosmek::LinearSolverType, 1);
        EXPECT_TRUE(PetscPlatform::running());
        EXPECT_TRUE(reported(printed(), 2));
        api.set_integral_param_value(Vosmek::LinearSolverType, 4);
        EXPECT_FALSE(PetscPlatform::running());
        PetscPlatform::ensure_started();
    }
    // Destroyed at 4: nothing to leave, so the back end keeps running.
    EXPECT_TRUE(PetscPlatform::running());
}

TEST_F(ApiNotifications, ThreadCountReachesBackendOnlyWhileSelected)
{
    {
        Api api;
        api.set_integral_param_value(Vosmek::ThreadCount, 8);
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(api.get_integral_param_value(Vosmek::ThreadCount), 8);

        api.set_integral_param_value(Vosmek::LinearSolverType, 2);
        EXPECT_TRUE(reported(printed(), 8));
        api.set_integral_param_value(Vosmek::ThreadCount, 3);
        EXPECT_TRUE(reported(printed(), 3));
        // Setting the same value again leaves and re-enters it.
        api.set_integral_param_value(Vosmek::LinearSolverType, 2);
        EXPECT_TRUE(PetscPlatform::running());
    }
    EXPECT_FALSE(PetscPlatform::running()); // destruction leaves the value
}

TEST_F(ApiNotifications, CopyNotifiesForItself)
{
    Api original;
    original.set_integral_param_value(Vosmek::LinearSolverType, 1);
    Api copy(original);
    copy.set_integral_param_value(Vosmek::LinearSolverType, 0);
    printed();
    // The copy's change notification reads the copy (solver 0), not the original (solver 1).
    copy.set_integral_param_value(Vosmek::ThreadCount, 5);
    EXPECT_EQ(printed(), "");
    original.set_integral_param_value(Vosmek::ThreadCount, 6);
    EXPECT_TRUE(reported(printed(), 6));
}

// Every consumer reads the count from the one global table.
TEST(Api, BackendThreadCountIsTheTablesCount)
{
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
