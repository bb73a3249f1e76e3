// The file forms of computed solutions.

#include "common/exceptions.h"
#include "function/solution.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> void Solution<Scalar>::save(const char*) const
{
    throw Exceptions::MethodNotImplementedException("Solution<Scalar>::save is not available yet.");
}

template <typename Scalar> void Solution<Scalar>::save_bson(const char*) const
{
    throw Exceptions::MethodNotImplementedException(
        "Solution<Scalar>::save_bson is not available yet.");
}

template <typename Scalar> void Solution<Scalar>::load_bson(const char*, SpaceSharedPtr<Scalar>)
{
    throw Exceptions::MethodNotImplementedException(
        "Solution<Scalar>::load_bson is not available yet.");
}

template void Solution<double>::save(const char*) const;
template void Solution<double>::save_bson(const char*) const;
template void Solution<double>::load_bson(const char*, SpaceSharedPtr<double>);

} // namespace Vosmek::Vosmek2D
