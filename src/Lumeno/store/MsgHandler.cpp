/*
 * Ignores the message it is handed, neither reading nor freeing the pack.
 */
#include "store/MsgHandler.h"

void CMsgHandler::onMessage(int, CDataPack*) {}
