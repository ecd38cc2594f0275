/*
 * Converts between named inputs and array positions; both lists must keep the same order, as with
 * a at 2, qc at 3.
 */
#include "calc/coil_inputs.h"

namespace nelto {

std::array<float, 10> toArray(const CoilInputs& in) {
    return {in.f, in.c, in.a, in.qc, in.newF, in.newC, in.oldN, in.reserved, in.di, in.l};
}

CoilInputs fromArray(const std::array<float, 10>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

}  // namespace nelto
