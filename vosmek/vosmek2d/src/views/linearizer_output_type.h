#pragma once

namespace Vosmek::Vosmek2D::Views
{

/// What a linearizer keeps of its triangles.
enum LinearizerOutputType {
    /// Triangles and element edges as copies of their vertices, ready to draw.
    DisplayOutput = 0,
    /// Triangles as indices into the shared vertices (for files); no element edges.
    FileOutput = 1
};

} // namespace Vosmek::Vosmek2D::Views
