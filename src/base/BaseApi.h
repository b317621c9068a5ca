// Symbol visibility of the base library: everything is hidden unless marked.
// A deliverable that compiles one of these sources in defines BASEKIT_API
// empty, so that it exports none of them.
#pragma once

#ifndef BASEKIT_API
#define BASEKIT_API __attribute__((visibility("default")))
#endif
