// Symbol visibility of the network plug-in: everything is hidden unless marked.
#pragma once

#define NETWEAVE_API __attribute__((visibility("default")))
