// Convergence histories on the L-shaped domain (u = r^(2/3) sin(2 theta / 3)): h-adaptivity at
// orders 1 and 2, hp-adaptivity with anisotropic candidates from order 2, and uniform refinement at
// order 1. Prints one table per run (DOFs, elements, estimated and exact relative errors, time)
// that a plotting program reads as whitespace-separated columns.
//
// Usage: lshape_convergence [target error, default 1e-6]

#include "lshape_adaptivity.h"

#include <cstdlib>
#include <exception>

using namespace Vosmek::Vosmek2D;

int main(int argc, char** argv)
{
    try {
        const double target = argc > 1 ? std::atof(argv[1]) : 1e-6;
        if (!(target > 0)) {
            std::fprintf(stderr, "The target error must be a positive number.\n");
            return 1;
        }

        // Single-element criterion: refine elements above 30 % of the largest error.
        const double threshold = std::sqrt(0.3);

        HOnlySelector<double> h_only;
        for (int p : {1, 2}) {
            char title[64];
            std::snprintf(title, sizeof title, "h-adaptivity, order %d", p);
            LShape::print_header(title);
            LShape::run_adaptive(&h_only, p, target, /* max_steps = */ 60,
                                 /* max_dofs = */ 200000, threshold, LShape::print_row);
            std::printf("\n");
        }

        H1ProjBasedSelector<double> hp(HP_ANISO);
        LShape::print_header("hp-adaptivity (HP_ANISO), initial order 2");
        auto hp_history =
            LShape::run_adaptive(&hp, 2, target, 60, 200000, threshold, LShape::print_row);
        std::printf("\n");

        LShape::print_header("uniform h-refinement, order 1");
        auto uniform = LShape::run_uniform(1, 7, LShape::print_row);
        std::vector<double> dofs, errors;
        for (const auto& s : uniform) {
            dofs.push_back(s.dofs);
            errors.push_back(s.exact);
        }
        const double slope = LShape::fitted_slope(dofs, errors, 3);
        const double needed = dofs.back() * std::pow(target / errors.back(), 1.0 / slope);
        std::printf("# uniform order 1: error ~ DOFs^%.3f; %.3e DOFs would reach %.1e "
                    "(extrapolated)\n",
                    slope, needed, target);
        if (!hp_history.empty())
            std::printf("# hp-adaptivity: %d DOFs at error %.3e\n", hp_history.back().dofs,
                        hp_history.back().exact);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lshape_convergence: %s\n", e.what());
        return 1;
    }
}
