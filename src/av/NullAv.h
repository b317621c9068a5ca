// A facade that does nothing: every slot returns its type's zero. For the
// tests of the facade's users, whose fakes override the slots they note.
#pragma once

#include "av/IAv.h"

#include <type_traits>

namespace Av {

template <class T>
T nothing() {
    if constexpr (!std::is_void_v<T>)
        return T{};
}

class NullAv : public IAv {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define AV_NULL_FACADE_SLOT(slot, result, name, params) \
    result name params override { return nothing<result>(); }
    AV_FACADE_SLOTS(AV_NULL_FACADE_SLOT)
#undef AV_NULL_FACADE_SLOT
#pragma GCC diagnostic pop
    using IAv::setMicValueCallback;
    using IAv::testAvServerSpeed;
};

}  // namespace Av
