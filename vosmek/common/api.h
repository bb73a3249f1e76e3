#pragma once

#include <functional>
#include <map>
#include <utility>

namespace Vosmek
{

/// Identifiers of the integer parameters of the common parameter table.
enum CommonApiParameter {
    /// Threads of the parallel regions and of the iterative solver back end (default 2).
    ThreadCount = 0,
    /// Linear-solver back end for iterative use, a matrix-solver type value (default 0).
    LinearSolverType = 1,
    /// Linear-solver back end when a direct solver is demanded (default 0).
    DirectLinearSolverType = 2,
    // Identifier 3 is held (default 0) but means nothing.
    /// Non-zero: mesh readers check every element after loading (default 1).
    InitialMeshCheck = 4,
    /// Non-zero: the iterative back end prints its objects before each solve (default 1).
    PrintSolverObjects = 5
};

/// Process-wide integer parameters of the engine. Setting a parameter can run notifications:
/// one on every change of a parameter, one on entering a value and one on leaving it (when a
/// user-set value is replaced, and when the table is destroyed).
class Api
{
public:
    Api();
    Api(const Api& other);
    Api& operator=(const Api& other);
    ~Api();

    /// The user value when set, else the default.
    /// @throws Exceptions::Exception "Wrong Vosmek::Api parameter name:%i" for an unknown id.
    int get_integral_param_value(int param) const;
    /// Runs the exit notification of the old user value, stores the value, then runs the change
    /// notification and the entry notification of the new value.
    /// @throws Exceptions::Exception "Wrong Vosmek::Api parameter name:%i" for an unknown id.
    void set_integral_param_value(int param, int value);

private:
    /// Notifications receive the table that runs them.
    using Notification = std::function<void(const Api&)>;

    struct Parameter {
        bool user_set = false;
        int user_value = 0;
        int default_value = 0;
    };

    const Parameter& parameter(int param) const;
    void
    run_value_notifications(const std::multimap<std::pair<int, int>, Notification>& notifications,
                            int param, int value) const;

    std::map<int, Parameter> parameters;
    std::map<int, Notification> change_notifications;
    std::multimap<std::pair<int, int>, Notification> value_entry_notifications;
    std::multimap<std::pair<int, int>, Notification> value_exit_notifications;
};

/// The engine's common parameter table, shared by every library and program of the process.
extern Api VosmekCommonApi;

} // namespace Vosmek
