// In a program of its own: the warning is given once per process.

#include "temp_file.h"
#include "weakform/weakform.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Vosmek::Vosmek2D::WeakForm;

// Eight threads make 20 default clones each, 160 in all, and one warning must come out. A guard
// kept per object or per thread would log more.
TEST(WeakFormDefaultClone, WarnsOncePerProcessWhateverTheThreads)
{
    const Vosmek::Vosmek2D::Testing::TempFile log_file("weakform_clone_warning_test.log");
    const std::string& log = log_file.path;
    Vosmek::Mixins::Loggable::set_static_log_file_name(log.c_str());
    WeakForm<double> wf(2);
    wf.set_verbose_output(true);

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&wf] {
            for (int k = 0; k < 20; k++) {
                std::unique_ptr<WeakForm<double>> clone(wf.clone());
                clone->clone_members(&wf);
                EXPECT_EQ(clone->get_neq(), 2u);
            }
        });
    // The log is read only after all threads have ended, so no warning can arrive after the count.
    for (std::thread& thread : threads)
        thread.join();

    std::ifstream in(log);
    std::string line;
    int warnings = 0;
    while (std::getline(in, line))
        warnings += line.find("Using default WeakForm<Scalar>::clone") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // The name is cleared before log_file goes out of scope, so static logging no longer points to
    // this test's file.
    Vosmek::Mixins::Loggable::set_static_log_file_name(nullptr);
}
