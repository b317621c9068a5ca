/*
 * Keeps one process-wide link pointer, borrowed and null until installed.
 */
#include "machine/GameMachineLink.h"

namespace {
IGameMachineLink* g_link = nullptr;
}

IGameMachineLink* IGameMachineLink::get() { return g_link; }

void IGameMachineLink::set(IGameMachineLink* link) { g_link = link; }
