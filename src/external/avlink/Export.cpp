/*
 * Creates the transport object, or returns null when memory runs out.
 */
#include "Link.h"

#include <new>

extern "C" __attribute__((visibility("default"))) IAvlink* CreateAvlinkObject() {
    return new (std::nothrow) avlink::Link();
}
