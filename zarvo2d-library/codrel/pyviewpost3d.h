#pragma once

#include <string>

/// The 3-D post-processor for zarvo2d.view.post3d: bringing it to the front and its mode.
class PyViewPost3D
{
public:
    /// Brings the 3-D post-processor to the front and refreshes the views' data; nothing in
    /// silent mode.
    /// @throws std::logic_error "Problem is not solved." (unless a script runs)
    void activate();

    /// The key of "View_ScalarView3DMode".
    std::string getPost3DMode() const;
    /// Needs no solution; stores nothing in silent mode.
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setPost3DMode(const std::string& mode);
};
