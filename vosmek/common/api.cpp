/*
 * Keeps a table of integer parameters and runs callbacks when their values change, which is how
 * the PETSc platform follows the settings. Choosing an iterative or AMG solver type starts the
 * platform, leaving that type or destroying the table stops it, and a new thread count is reported
 * to it while such a type is selected.
 */
#include "common/api.h"

#include "common/exceptions.h"
#include "common/solvers/petsc_platform.h"

namespace Vosmek
{

namespace
{

// Values of LinearSolverType that select the iterative back end (iterative and AMG solvers).
constexpr int iterative_solver_type = 1;
constexpr int amg_solver_type = 2;

bool iterative_backend_selected(const Api& api)
{
    int type = api.get_integral_param_value(LinearSolverType);
    return type == iterative_solver_type || type == amg_solver_type;
}

void start_iterative_backend(const Api&)
{
    Solvers::PetscPlatform::start();
}

void stop_iterative_backend(const Api&)
{
    Solvers::PetscPlatform::stop();
}

void thread_count_changed(const Api& api)
{
    if (iterative_backend_selected(api))
        Solvers::PetscPlatform::report(api.get_integral_param_value(ThreadCount));
}

} // namespace

Api::Api()
{
    parameters[ThreadCount].default_value = 2;
    parameters[LinearSolverType].default_value = 0;
    parameters[DirectLinearSolverType].default_value = 0;
    parameters[3].default_value = 0;
    parameters[InitialMeshCheck].default_value = 1;
    parameters[PrintSolverObjects].default_value = 1;

    change_notifications[ThreadCount] = &thread_count_changed;
    // Both types share the same callbacks, so going from 1 to 2 stops the platform and starts it
    // again.
    for (int type : {iterative_solver_type, amg_solver_type}) {
        value_entry_notifications.emplace(std::make_pair(int(LinearSolverType), type),
                                          &start_iterative_backend);
        value_exit_notifications.emplace(std::make_pair(int(LinearSolverType), type),
                                         &stop_iterative_backend);
    }
}

Api::Api(const Api& other) = default;

Api& Api::operator=(const Api& other) = default;

Api::~Api()
{
    for (const auto& [param, record] : parameters) {
        // The value in force counts, user-set or default; the default solver type 0 has no exit
        // callback, so nothing is stopped for it.
        int current = record.user_set ? record.user_value : record.default_value;
        try {
            run_value_notifications(value_exit_notifications, param, current);
        } catch (...) {
            // A destructor must not throw; a back end that fails to stop has nothing left to do.
        }
    }
}

const Api::Parameter& Api::parameter(int param) const
{
    auto found = parameters.find(param);
    if (found == parameters.end())
        throw Exceptions::Exception("Wrong Vosmek::Api parameter name:%i", param);
    return found->second;
}

int Api::get_integral_param_value(int param) const
{
    const Parameter& record = parameter(param);
    return record.user_set ? record.user_value : record.default_value;
}

void Api::set_integral_param_value(int param, int value)
{
    // Throws for an unknown id before any callback runs and before operator[] below could insert a
    // new record.
    const Parameter& found = parameter(param);
    // Runs while the old value is still stored. Old and new are not compared, so setting 1 over 1
    // also stops and restarts.
    if (found.user_set)
        run_value_notifications(value_exit_notifications, param, found.user_value);

    Parameter& record = parameters[param];
    record.user_value = value;
    record.user_set = true;

    // The new value is already stored, so thread_count_changed reads the new count from the table.
    auto change = change_notifications.find(param);
    if (change != change_notifications.end() && change->second)
        change->second(*this);

    run_value_notifications(value_entry_notifications, param, value);
}

void Api::run_value_notifications(
    const std::multimap<std::pair<int, int>, Notification>& notifications, int param,
    int value) const
{
    // A pair without callbacks gives an empty range; several under one pair run in the order they
    // were registered.
    auto range = notifications.equal_range(std::make_pair(param, value));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second)
            it->second(*this);
}

Api VosmekCommonApi;

} // namespace Vosmek
