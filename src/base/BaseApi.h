// Symbol visibility of the base library: everything is hidden unless marked.
#pragma once

#define BASEKIT_API __attribute__((visibility("default")))
