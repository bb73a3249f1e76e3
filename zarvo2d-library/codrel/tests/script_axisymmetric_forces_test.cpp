// The Maxwell force about an axis, through a script on the slice of a long solenoid (a test
// problem), in a program of its own, apart from the problems that the other force tests build.
#include "script_environment.h"

#include <string>

// About an axis only the axial Maxwell force is a force: the winding of the solenoid, a
// body of revolution, feels no net radial force, and its radial Maxwell component is 0 where the
// radial density J x B integrated over it (its bursting force) is not.
TEST(ScriptAxisymmetricForces, AxisymmetricMaxwellForceHasNoRadialComponent)
{
    const std::string file = std::string(ZARVO_TEST_PROBLEMS_DIR) + "/solenoid_axisymmetric.z2d";
    ASSERT_EQ(py("zarvo2d.open_file('" + file +
                 "')\n"
                 "zarvo2d.problem().solve()\n"
                 "winding = zarvo2d.field('magnetic').volume_integrals([1])"),
              "None");
    EXPECT_GT(pyNumber("winding['FLx']"), 0.05);
    EXPECT_EQ(pyValue("winding['Ftx'], winding['Tt']"), "(0.0, 0.0)");
}
