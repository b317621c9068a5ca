// Symbol visibility of the wire client: everything is hidden unless marked.
#pragma once

#define WIREKIT_API __attribute__((visibility("default")))
