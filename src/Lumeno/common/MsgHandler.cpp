#include "common/MsgHandler.h"

void CMsgHandler::onMessage(int, CDataPack*) {}
