#pragma once

/// The particle-tracing view for zarvo2d.view.particle_tracing.
class PyViewParticleTracing
{
public:
    /// Refreshes the views' data for the particle-tracing view; nothing in silent mode.
    /// @throws std::logic_error "Problem is not solved." (a running script does not pass)
    void activate();
    /// @throws std::logic_error "Problem is not solved." (a running script does not pass)
    void refresh();
};
