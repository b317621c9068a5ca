/*
 * Creates the concrete facade and deletes it through IAv's virtual destructor.
 */
#include "AvImpl.h"

#include <new>

namespace Av {

IAv* createAv(IAvListener* listener) { return new (std::nothrow) CAvImpl(listener); }

void destroyAv(IAv* av) { delete av; }

}  // namespace Av
