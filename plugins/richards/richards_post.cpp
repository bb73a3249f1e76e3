#include "richards/richards_post.h"

#include "common/integrals.h"
#include "weakform/func.h"
#include "weakform/geom.h"

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

const char* const RichardsVolumetricIntegralCalculator::ids[count] = {"richards_volume",
                                                                      "richards_cross_section"};

void RichardsVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                     Geom<double>* e, double* result) const
{
    if (Kit::servesAnalysis(analyses, m_fieldInfo))
        Kit::addVolumeAndCrossSection(n, wt, e->x, result);
}

const char* const RichardsSurfaceIntegralCalculator::ids[count] = {"richards_length",
                                                                   "richards_surface"};

void RichardsSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                  Geom<double>* e, double* result) const
{
    if (Kit::servesAnalysis(analyses, m_fieldInfo))
        Kit::addLengthAndSurface(n, wt, e->x, sideWeight(*e), result);
}
