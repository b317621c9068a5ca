/*
 * Gives message handlers a default onMessage that ignores the message.
 */
#include "MsgHandler.h"

void CMsgHandler::onMessage(int, CDataPack*) {}
