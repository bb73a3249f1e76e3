// The stiffness blocks' element matrices, in the plane and about an axis, summed for all pairs at
// once against the sum of the integrand over the points, pair by pair.
#include "elasticity/elasticity_integrands.h"
#include "weakform/geom.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace
{

using Function = Vosmek::Vosmek2D::Func<double>;
using Kit::FormPoint;

constexpr int points = 7;

/// Functions with values and derivatives drawn at the points.
struct Functions {
    Functions(int count, std::mt19937& random)
    {
        std::uniform_real_distribution<double> draw(-3.0, 3.0);
        for (int i = 0; i < count; i++) {
            records.push_back(std::make_unique<Function>(points, 1));
            for (int k = 0; k < points; k++) {
                records.back()->val[k] = draw(random);
                records.back()->dx[k] = draw(random);
                records.back()->dy[k] = draw(random);
            }
            pointers.push_back(records.back().get());
        }
    }
    std::vector<std::unique_ptr<Function>> records;
    std::vector<Function*> pointers;
};

template <CoordinateType C, int Row, int Col> void expectPairSums(bool upper)
{
    using Block = Elasticity::Integrands::Stiffness<C, Row, Col>;
    std::mt19937 random(Row * 10 + Col);
    // The coefficients vary from point to point, as those of a material function may.
    Functions coefficients(Elasticity::slot_count, random);
    const int nu = 6, nv = upper ? 6 : 4;
    Functions trial(nu, random), test(nv, random);
    std::vector<double> weights(points);
    for (int k = 0; k < points; k++)
        weights[k] = 0.1 + 0.05 * k;

    // The radii of the points, one on the axis.
    double radii[points];
    for (int k = 0; k < points; k++)
        radii[k] = 0.3 * k;
    Vosmek::Vosmek2D::Geom<double> geometry;
    geometry.x = radii;

    FormPoint<double> p;
    p.ext = coefficients.pointers.data();
    p.geometry = &geometry;
    std::vector<double> block(std::size_t(nu) * nv, -1.0);
    ASSERT_TRUE(Block::elementBlock(p, points, weights.data(), nu, trial.pointers.data(), nv,
                                    test.pointers.data(), upper, block.data()));
    for (int r = 0; r < nv; r++)
        for (int c = upper ? r : 0; c < nu; c++) {
            FormPoint<double> q;
            q.ext = coefficients.pointers.data();
            q.geometry = &geometry;
            q.trial = trial.pointers[c];
            q.test = test.pointers[r];
            const double sum = Kit::integrate<double>(points, weights.data(), [&](int k) {
                q.k = k;
                return Block()(q);
            });
            EXPECT_EQ(block[std::size_t(r) * nu + c], sum)
                << Row << Col << " at " << r << ", " << c;
        }
    // Below the diagonal of an upper block nothing is written.
    for (int r = 0; upper && r < nv; r++)
        for (int c = 0; c < r; c++)
            EXPECT_EQ(block[std::size_t(r) * nu + c], -1.0);
    geometry.x = nullptr;
}

TEST(ElasticityStiffness, ElementBlocksAreThePairSumsToTheLastBit)
{
    for (const bool upper : {false, true}) {
        expectPairSums<CoordinateType_Planar, 1, 1>(upper);
        expectPairSums<CoordinateType_Planar, 1, 2>(upper);
        expectPairSums<CoordinateType_Planar, 2, 1>(upper);
        expectPairSums<CoordinateType_Planar, 2, 2>(upper);
        expectPairSums<CoordinateType_Axisymmetric, 1, 1>(upper);
        expectPairSums<CoordinateType_Axisymmetric, 1, 2>(upper);
        expectPairSums<CoordinateType_Axisymmetric, 2, 1>(upper);
        expectPairSums<CoordinateType_Axisymmetric, 2, 2>(upper);
    }
}

} // namespace
