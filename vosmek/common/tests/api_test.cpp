#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/iterative_backend_hooks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vosmek::Api;
using Vosmek::Exceptions::Exception;
using Vosmek::Solvers::iterative_backend_hooks;

namespace
{

// Records what the table asks of the iterative back end.
class ApiNotifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& hooks = iterative_backend_hooks();
        hooks.start = [this] { events.push_back("start"); };
        hooks.stop = [this] { events.push_back("stop"); };
        hooks.set_thread_count = [this](int n) {
            events.push_back("threads " + std::to_string(n));
        };
    }
    void TearDown() override { iterative_backend_hooks() = {}; }

    std::vector<std::string> events;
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
    EXPECT_TRUE(events.empty());
}

TEST_F(ApiNotifications, EntryOnlyFromDefaultExitOnlyToOtherSolver)
{
    {
        Api api;
        api.set_integral_param_value(Vosmek::LinearSolverType, 1);
        EXPECT_EQ(events, (std::vector<std::string>{"start"}));
        events.clear();
        api.set_integral_param_value(Vosmek::LinearSolverType, 4);
        EXPECT_EQ(events, (std::vector<std::string>{"stop"}));
        events.clear();
    }
    EXPECT_TRUE(events.empty()); // destroyed at 4: nothing to leave
}

TEST_F(ApiNotifications, ThreadCountReachesBackendOnlyWhileSelected)
{
    {
        Api api;
        api.set_integral_param_value(Vosmek::ThreadCount, 8);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(api.get_integral_param_value(Vosmek::ThreadCount), 8);

        api.set_integral_param_value(Vosmek::LinearSolverType, 2);
        api.set_integral_param_value(Vosmek::ThreadCount, 3);
        // Setting the same value again leaves and re-enters it.
        api.set_integral_param_value(Vosmek::LinearSolverType, 2);
        EXPECT_EQ(events, (std::vector<std::string>{"start", "threads 3", "stop", "start"}));
        events.clear();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"stop"})); // destruction leaves the value
}

TEST_F(ApiNotifications, CopyNotifiesForItself)
{
    Api original;
    original.set_integral_param_value(Vosmek::LinearSolverType, 1);
    Api copy(original);
    copy.set_integral_param_value(Vosmek::LinearSolverType, 0);
    events.clear();
    // The copy's change notification reads the copy (solver 0), not the original (solver 1).
    copy.set_integral_param_value(Vosmek::ThreadCount, 5);
    EXPECT_TRUE(events.empty());
    original.set_integral_param_value(Vosmek::ThreadCount, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"threads 6"}));
}

TEST_F(ApiNotifications, WithoutHooksNothingHappens)
{
    iterative_backend_hooks() = {};
    Api api;
    EXPECT_NO_THROW(api.set_integral_param_value(Vosmek::LinearSolverType, 1));
    EXPECT_NO_THROW(api.set_integral_param_value(Vosmek::ThreadCount, 4));
    EXPECT_NO_THROW(api.set_integral_param_value(Vosmek::LinearSolverType, 0));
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
