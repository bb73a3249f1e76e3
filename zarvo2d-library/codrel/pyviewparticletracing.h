#pragma once

/// The particle-tracing view for zarvo2d.view.particle_tracing.
class PyViewParticleTracing
{
public:
    /// Brings the particle-tracing view to the front and refreshes the views' data; nothing in
    /// silent mode.
    /// @throws std::logic_error "Problem is not solved." (a running script does not pass)
    void activate();
    /// @throws std::logic_error "Problem is not solved." (a running script does not pass)
    void refresh();
};
