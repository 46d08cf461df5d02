/*
 * Keeps the one SkinState in a function-local static, built at the first call.
 */
#include "SkinState.h"

namespace gm {

SkinState& SharedSkinState() {
    static SkinState state;
    return state;
}

} // namespace gm
