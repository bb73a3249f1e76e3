#pragma once
// Files that tests write and read back.

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Vosmek::Vosmek2D::Testing
{

/// A path in the test's temporary folder, unique to this process, removed at the end of scope.
class TempFile
{
public:
    explicit TempFile(const std::string& name)
        : path(::testing::TempDir() + "vosmek2d_" + std::to_string(::getpid()) + "_" + name)
    {
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string path;
};

/// The whole content of a file; empty when it cannot be read.
inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Vosmek::Vosmek2D::Testing
